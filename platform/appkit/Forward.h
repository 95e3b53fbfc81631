// Forward declarations of the AppKit stand-in's types.
#pragma once

// Only declared here, so headers can name these classes through pointers and references without
// including their definitions.
class NSAlert;
class NSApplication;
class NSArray;
class NSBundle;
class NSColor;
class NSData;
class NSDate;
class NSDateFormatter;
class NSDictionary;
class NSEvent;
class NSGraphicsContext;
class NSImage;
class NSLocale;
class NSMenu;
class NSMenuItem;
class NSNotification;
class NSNotificationCenter;
class NSNumber;
class NSOpenPanel;
class NSResponder;
class NSSavePanel;
class NSShadow;
class NSSpellChecker;
class NSString;
class NSURL;
class NSUserDefaults;
class NSView;
class NSWindow;

namespace appkit {
// The framework's own menu-tracking and modal types, declared only, like the classes above.
class MenuTracker;
class HeadlessMenuTracker;
class ModalResponder;
}  // namespace appkit
