// The screen of a virtual X server read back from its -fbdir file, for tests that look at what
// the real window drew.
#pragma once

#include "orvo_ui/base/color.hpp"
#include "orvo_ui/base/geometry.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace git_client::testing {

// The pixels of an X server's screen as Xvfb keeps them in its -fbdir file (XWD format).
class Framebuffer {
  public:
    explicit Framebuffer(std::filesystem::path file) : file_(std::move(file)) {}

    // Reads the file again; false while it is not complete.
    bool refresh() {
        std::ifstream in(file_, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), {});
        if (bytes_.size() < 100)
            return false;
        header_size_ = field(0);
        bits_per_pixel_ = field(44);
        bytes_per_line_ = field(48);
        masks_ = {field(56), field(60), field(64)};
        pixels_ = header_size_ + 12 * size_t{field(76)};
        lsb_first_ = field(28) == 0;
        return bits_per_pixel_ == 32 && bytes_.size() >= pixels_ + bytes_per_line_ * field(20);
    }

    [[nodiscard]] orvo_ui::Color at(int x, int y) const {
        const size_t at = pixels_ + static_cast<size_t>(y) * bytes_per_line_ + size_t(x) * 4;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const uint32_t byte = static_cast<unsigned char>(bytes_[at + i]);
            value |= lsb_first_ ? byte << (8 * i) : byte << (8 * (3 - i));
        }
        const auto channel = [value](uint32_t mask) {
            return static_cast<uint8_t>((value & mask) >> std::countr_zero(mask));
        };
        return {channel(masks_[0]), channel(masks_[1]), channel(masks_[2]), 255};
    }

    // The line `dy` pixels below the top of `rect` (in the window at `window`) is `colour` across
    // its middle three fifths: a fill, not text or an edge.
    [[nodiscard]] bool line_filled(orvo_ui::Point window, const orvo_ui::Rect& rect, double dy,
                                   orvo_ui::Color colour) const {
        const int y = static_cast<int>(window.y + rect.top() + dy);
        const int from = static_cast<int>(window.x + rect.left() + rect.w * 0.2);
        const int to = static_cast<int>(window.x + rect.right() - rect.w * 0.2);
        for (int x = from; x < to; ++x)
            if (at(x, y) != colour)
                return false;
        return true;
    }

  private:
    [[nodiscard]] uint32_t field(size_t offset) const {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes_[offset + i]);
        return value;
    }

    std::filesystem::path file_;
    std::string bytes_;
    uint32_t header_size_ = 0;
    uint32_t bits_per_pixel_ = 0;
    uint32_t bytes_per_line_ = 0;
    std::array<uint32_t, 3> masks_{};
    size_t pixels_ = 0;
    bool lsb_first_ = true;
};

} // namespace git_client::testing
