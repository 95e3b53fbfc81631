// Who answers modal runs, alerts, sheets and panels when no one is at the screen.
#pragma once

#include <vector>

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSString.h"

class NSWindow;

namespace appkit {

struct ModalRequest {
    enum class Kind { Alert, Window, Sheet, OpenPanel, SavePanel };
    Kind kind = Kind::Alert;
    NSString title;
    NSString message;
    std::vector<NSString> buttons;    // alerts: in order, the first is the default
    std::vector<NSString> fileTypes;  // panels
    bool multiple = false;            // open panels: several files allowed
    NSWindow* window = nullptr;       // windows and sheets: the window run (weak)
};

struct ModalAnswer {
    NSModalResponse response = NSModalResponseCancel;
    std::vector<NSString> paths;  // panels answered with OK
};

class ModalResponder {
public:
    virtual ~ModalResponder() = default;
    virtual ModalAnswer answer(const ModalRequest& request) = 0;
};

// Headless: an alert answers its default (first) button, everything else cancels.
class HeadlessModalResponder : public ModalResponder {
public:
    ModalAnswer answer(const ModalRequest& request) override;
};

ModalResponder& CurrentModalResponder();
// Replaces the responder (not owned); null restores the headless one.
void SetModalResponder(ModalResponder* responder);

// Asks the current responder and journals the request with its answer.
ModalAnswer RunModal(const char* function, const ModalRequest& request);

}  // namespace appkit
