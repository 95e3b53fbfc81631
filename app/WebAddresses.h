// The web addresses the application answers to the UI framework; change them here only.
#pragma once

namespace VelmiraWebAddresses {

// The product's public beta forum on the maker's web site.
inline constexpr const char* kPublicBetaForum = "https://forum.quorvanet.com/c/velmira-beta";
// The maker's short address of the product's tutorials.
inline constexpr const char* kTutorials = "https://qvn.link/velmira-tutorials";
// What the welcome screen checks for its start-up content.
inline constexpr const char* kWelcomeScreenCheck = "https://welcome.quorvanet.com/velmira/2/check";

}  // namespace VelmiraWebAddresses
