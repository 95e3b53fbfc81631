// The document's colour profile: the format's default profile object, or none for another name.
#include <gtest/gtest.h>

#include "platform/engine/DocumentController.h"
#include "platform/engine/UnitDocumentFormat.h"

namespace {

// A parse error fails the test with the parser's message. An empty DocumentContent is used
// instead, so the caller still gets a controller.
Kernel::Counted<DocumentController> Parse(const std::string& text)
{
    auto content = Engine::ParseUnitDocument(text);
    EXPECT_TRUE(content) << content.Error();
    return Kernel::Counted<DocumentController>(
        new DocumentController(content ? *std::move(content) : Engine::DocumentContent()));
}

TEST(DocumentProfile, DefaultNameGivesTheManagersDefaultObjectOnEveryCall)
{
    for (const char* format : {"0", "1", "2", "3", "5", "9"}) {
        const Kernel::Counted<DocumentController> document = Parse(std::string("velmira-unit 1\nformat ") + format + "\n");
        const Kernel::Counted<Raster::ICCProfile> profile = document->GetProfile();
        ASSERT_TRUE(profile) << format;
        // A second call returns the same object, and it is the one the ICC manager gives as the
        // default for the document's format.
        EXPECT_EQ(profile.Get(), document->GetProfile().Get()) << format;
        EXPECT_EQ(profile.Get(),
                  Raster::ICCManager::GetInstance()->GetDefaultProfileForFormat(document->GetFormat()).Get())
            << format;
    }
}

TEST(DocumentProfile, AnotherNameGivesNoProfile)
{
    // Naming a profile other than the format's default yields no profile, and a second call also
    // gives none.
    const Kernel::Counted<DocumentController> document = Parse("velmira-unit 1\nformat 0\nprofile Display P3\n");
    EXPECT_FALSE(document->GetProfile());
    EXPECT_FALSE(document->GetProfile());
}

}  // namespace
