// A program that runs the headless main loop with the test application, as
// the real executable does with its own; the bundle is the test fixture's.
#include "platform/appkit/ApplicationMain.h"
#include "platform/appkit/NSBundle.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "tests/platform/appkit/TestApplication.h"

void RegisterApplicationClasses(objc::ClassRegistry& registry)
{
    testapp::RegisterTestClasses(registry);
}

int main(int argc, char* argv[])
{
    appkit::testing::SetMainBundle(NSBundle::bundleWithPath(VELMIRA_TEST_RESOURCES).get());
    return NSApplicationMain(argc, const_cast<const char**>(argv));
}
