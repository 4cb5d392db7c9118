// Internal to orvo_ui (includes Qt): fonts by style, and the conversions between the UTF-8 texts
// of the public interface and Qt's UTF-16 strings.
#pragma once

#include "orvo_ui/base/text_style.hpp"

#include <QFont>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvo_ui::detail {

// Resolution at which text is measured. Sizes are logical pixels; Qt wants points, and the
// conversion depends on the resolution of the device, so measuring and painting both convert
// through the resolution of their own device.
inline constexpr double measuring_dpi = 96;

// The family that a style's face resolved to on this machine (checked with QFontInfo).
[[nodiscard]] QString family_name(FontFamily family);

// The font of a style for a device of the given resolution.
[[nodiscard]] QFont font_for(const TextStyle& style, double device_dpi);

// What is shown for a text: tabs become four spaces (so measuring and painting agree) and
// carriage returns are dropped.
[[nodiscard]] QString display_text(std::string_view utf8);

[[nodiscard]] inline std::string to_utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Maps positions between a valid UTF-8 text and the same text as UTF-16.
class Utf16Index {
  public:
    explicit Utf16Index(std::string_view utf8);

    [[nodiscard]] const QString& text() const { return text_; }
    // Byte offset of a UTF-16 position (0 ..= length).
    [[nodiscard]] size_t byte_of(int unit) const;
    // UTF-16 position of a byte offset; offsets inside a character map to its start.
    [[nodiscard]] int unit_of(size_t byte) const;

  private:
    QString text_;
    std::vector<size_t> byte_of_unit_; // one entry per unit, plus the end
};

} // namespace orvo_ui::detail
