// The modal responder and the journalling of modal runs.
#include "platform/appkit/ModalResponder.h"

#include "platform/kernel/Journal.h"

namespace appkit {

namespace {

// The responder set by SetModalResponder, not owned; while it is null, CurrentModalResponder
// answers with the headless one instead.
ModalResponder* g_responder = nullptr;

// Builds the journal form of a list: each text goes through Journal::Text, entries are separated
// by ", " and the whole is bracketed. Two entries give "[a, b]" and an empty vector gives "[]".
std::string TextList(const std::vector<NSString>& texts)
{
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) out += ", ";
        out += platform::Journal::Text(texts[i].view());
    }
    return out + "]";
}

}  // namespace

ModalAnswer HeadlessModalResponder::answer(const ModalRequest& request)
{
    // Alerts answer with their first button, which is the default; windows, sheets and both panel
    // kinds cancel with no paths.
    if (request.kind == ModalRequest::Kind::Alert) return {NSAlertFirstButtonReturn, {}};
    return {NSModalResponseCancel, {}};
}

ModalResponder& CurrentModalResponder()
{
    // A function-local static, so the fallback is built on first use, needs no owner and lives
    // until exit.
    static HeadlessModalResponder headless;
    return g_responder ? *g_responder : headless;
}

void SetModalResponder(ModalResponder* responder)
{
    g_responder = responder;
}

ModalAnswer RunModal(const char* function, const ModalRequest& request)
{
    using platform::Journal;
    // The answer comes first so that one journal entry holds both the request's fields and the
    // response with its paths.
    ModalAnswer answer = CurrentModalResponder().answer(request);
    Journal::Instance().Add("AppKit", function,
                            {Journal::Fields({{"title", Journal::Text(request.title.view())},
                                              {"message", Journal::Text(request.message.view())},
                                              {"buttons", TextList(request.buttons)},
                                              {"types", TextList(request.fileTypes)}}),
                             Journal::Fields({{"response", Journal::Number(std::int64_t(answer.response))}, {"paths", TextList(answer.paths)}})});
    return answer;
}

}  // namespace appkit
