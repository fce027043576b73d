// Drawing-library stand-in: an entity or layer colour. A colour is by layer,
// by block, an index of the 256-colour palette, or a true colour (with an
// optional colour-book name). Index 0 means by block and 256 by layer.
#pragma once

#include <cstdint>
#include <string>

class KvCmColor {
public:
    enum Method : std::uint8_t { kByLayer = 192, kByBlock = 193, kByColor = 194, kByACI = 195, kNone = 200 };

    KvCmColor() = default;

    Method colorMethod() const { return m_method; }
    // The palette index: 256 by layer, 0 by block; for a true colour the
    // index the file gave beside it (7 when it gave none).
    std::uint16_t colorIndex() const;
    void setColorIndex(std::uint16_t index);
    // True colour as 0x00RRGGBB.
    void setRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void setTrueColor(std::uint32_t rgb) { setRGB(rgb >> 16 & 0xff, rgb >> 8 & 0xff, rgb & 0xff); }
    std::uint8_t red() const { return m_rgb >> 16 & 0xff; }
    std::uint8_t green() const { return m_rgb >> 8 & 0xff; }
    std::uint8_t blue() const { return m_rgb & 0xff; }
    std::uint32_t rgb() const { return m_rgb; }
    bool isByLayer() const { return m_method == kByLayer; }
    bool isByBlock() const { return m_method == kByBlock; }
    bool isByColor() const { return m_method == kByColor; }
    // Colour-book and colour name, kept as the file wrote them (group 430: "book$name").
    const std::string& colorBookName() const;
    void setColorBookName(const std::string& name);

    bool operator==(const KvCmColor& o) const
    {
        return m_method == o.m_method && m_index == o.m_index && m_rgb == o.m_rgb && m_bookName == o.m_bookName;
    }

private:
    Method m_method = kByLayer;
    std::uint16_t m_index = 256;
    std::uint32_t m_rgb = 0;
    // Colour-book names are few: each is kept once per process and shared.
    const std::string* m_bookName = nullptr;
};
