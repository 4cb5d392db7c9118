// The seam between libgit2 and the system's own transports: libgit2 consults the schemes
// registered here before its built-in network code and gets subtransports from the factories
// installed here.
#pragma once

#include "core/error.hpp"
#include "transport/subtransport.hpp"

#include <string>

namespace git_client {

// The scheme groups served by the system's own transports: "http" and "https"; "ssh",
// "git+ssh" and "ssh+git" (libgit2 also routes scp-like addresses to "ssh").
enum class TransportFamily { Http, Ssh };

// Registers the schemes of both families with libgit2, once per process. Every call returns the
// result of that one registration, a failure included; schemes registered before a failure stay
// registered.
[[nodiscard]] Status ensure_transports_registered();

// Sets the factory behind `family`'s schemes for connections made from now on. Until one is
// installed, such connections fail with "{SSH|HTTP} transport is not available yet".
void install_subtransport_factory(TransportFamily family, SubtransportFactory factory);

// Registers one more scheme with libgit2, served by `factory` through the same adaptation.
[[nodiscard]] Status register_subtransport_scheme(const std::string& scheme,
                                                  SubtransportFactory factory);

} // namespace git_client
