// Test hooks of the app framework: query answers, failing calls and kept completions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace appframework::testing {

// The answer of the query "<Target>::<name>" for a non-empty handle (true until set).
void SetQueryAnswer(const std::string& function, bool answer);
// Its answer for an empty handle (false until set).
void SetQueryAnswerWithoutObject(const std::string& function, bool answer);
// Makes the function "<Target>::<name>" throw std::runtime_error after it journalled ("" : none).
void SetThrowingFunction(const std::string& function);
// While held, the completions handed to the range-mask functions are kept
// for TakeCompletions instead of being called from a worker thread.
void SetCompletionsHeld(bool held);
// The completions kept while held, oldest first; taking them empties the list.
std::vector<std::function<void()>> TakeCompletions();
// Changes to the current application's personas for states the framework
// itself never reaches; nothing without an application or such a persona.
// Whether the persona counts as one the user chooses from the persona menu.
void SetUserPersona(std::uint32_t id, bool user);
// GetPersonaFromId answers empty for `id` from then on.
void ForgetPersona(std::uint32_t id);
// GetCurrentPersona answers empty until a persona is made current again.
void ClearCurrentPersona();
// Makes GetGeneralToolID answer `general` for `tool` (the same number undoes it).
void SetGeneralToolID(std::uint32_t tool, std::uint32_t general);
void ClearGeneralToolIDs();
// Back to the start (after waiting for the completions being called): every
// answer true, nothing throws, completions called and none kept, every tool
// its own general tool.
void Reset();

}  // namespace appframework::testing
