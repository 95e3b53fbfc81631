// Nibs: menus, objects and connections described in JSON, loaded all or nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/kernel/Result.h"
#include "platform/objc/Object.h"

class NSArray;

namespace appkit {

// Answers objects that nibs name but do not make (the UI framework's command
// objects), or null for an unknown name.
using NibExternalObjectProvider = std::function<NSObject*(std::string_view name)>;
void SetNibExternalObjectProvider(NibExternalObjectProvider provider);

// Limits on what a nib may hold.
constexpr std::size_t kMaxNibBytes = 4u << 20;
constexpr int kMaxNibMenuDepth = 16;
constexpr std::size_t kMaxNibItems = 65536;

// Loads a nib from its JSON text (the format is docs/nib-format.md). Either
// everything is made and connected and the top-level objects handed out, or
// nothing is connected, `owner` is untouched and the reason says why.
Kernel::Result<void> LoadNib(std::string_view json, NSObject* owner, Ref<NSArray>* topLevelObjects);

}  // namespace appkit
