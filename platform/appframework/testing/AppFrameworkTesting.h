// Test hooks of the app framework: query answers, failing calls and kept completions.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace appframework::testing {

// The answer of the query "<Target>::<name>" for a non-empty handle (true until set).
void SetQueryAnswer(const std::string& function, bool answer);
// Makes the function "<Target>::<name>" throw std::runtime_error after it journalled ("" : none).
void SetThrowingFunction(const std::string& function);
// The completions handed to the range-mask functions, oldest first; taking them empties the list.
std::vector<std::function<void()>> TakeCompletions();
// Back to the start: every answer true, nothing throws, no completions.
void Reset();

}  // namespace appframework::testing
