// Comparing two collections of names so that a failure names only what differs.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace TestSupport {

// Passes when `actual` holds the names of `expected`, each as many times; otherwise names those it misses and
// those it has beyond them, and nothing else.
template <class Actual, class Expected>
::testing::AssertionResult SameNames(const Actual& actual, const Expected& expected)
{
    std::vector<std::string> have(std::begin(actual), std::end(actual));
    std::vector<std::string> want(std::begin(expected), std::end(expected));
    std::sort(have.begin(), have.end());
    std::sort(want.begin(), want.end());
    std::vector<std::string> missing, extra;
    std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(missing));
    std::set_difference(have.begin(), have.end(), want.begin(), want.end(), std::back_inserter(extra));
    if (missing.empty() && extra.empty()) return ::testing::AssertionSuccess();
    auto listed = [](const std::vector<std::string>& names) {
        std::string text = names.empty() ? "none" : "";
        for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
        return text;
    };
    return ::testing::AssertionFailure() << "missing: " << listed(missing) << "; extra: " << listed(extra);
}

}  // namespace TestSupport
