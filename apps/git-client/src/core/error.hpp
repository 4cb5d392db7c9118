// Errors as values: a failure carries a chain of short descriptions, innermost first.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace git_client {

class Error {
  public:
    explicit Error(std::string description) { chain_.push_back(std::move(description)); }

    // Adds an outer description; the newest one is what a local operation shows.
    [[nodiscard]] Error context(std::string outer) && {
        chain_.push_back(std::move(outer));
        return std::move(*this);
    }
    [[nodiscard]] Error context(std::string outer) const& {
        Error copy = *this;
        return std::move(copy).context(std::move(outer));
    }

    // The outermost description.
    [[nodiscard]] const std::string& text() const { return chain_.back(); }
    // Every description, outermost first, joined by ": ".
    [[nodiscard]] std::string full_text() const;
    [[nodiscard]] const std::vector<std::string>& chain() const { return chain_; }

    // The libgit2 error code and class, when the failure came from libgit2 (used by the
    // transport bridge to hand a precise error back to the library).
    std::optional<int> git_code;
    std::optional<int> git_class;

  private:
    std::vector<std::string> chain_;
};

template <typename T> using Result = std::expected<T, Error>;
using Status = std::expected<void, Error>;

[[nodiscard]] inline std::unexpected<Error> fail(std::string description) {
    return std::unexpected(Error(std::move(description)));
}

} // namespace git_client
