// A resolver that never answers, for one name: while a HeldNameLookup lives, every lookup of its
// name through getaddrinfo, ours or a library's, waits until the hold ends (and then fails).
// Lookups of other names are answered as usual. Linking this file into a test binary replaces
// getaddrinfo there; only binaries that use a HeldNameLookup pull it in.
#pragma once

#include <string>

namespace git_client::testing {

class HeldNameLookup {
  public:
    explicit HeldNameLookup(std::string name);
    // Releases every lookup still waiting.
    ~HeldNameLookup();
    HeldNameLookup(const HeldNameLookup&) = delete;
    HeldNameLookup& operator=(const HeldNameLookup&) = delete;

    // How many lookups of the name are waiting right now.
    [[nodiscard]] int waiting() const;

  private:
    std::string name_;
};

} // namespace git_client::testing
