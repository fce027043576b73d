// Drawing-library graphics: the style a text primitive is drawn with (size,
// width factor, slant, tracking and font names).
#pragma once

#include <string>

// Holds the settings of a text style as plain values: the setters store what they are given
// without checking it, and the getters hand it back unchanged.
class KvGiTextStyle {
public:
    KvGiTextStyle() = default;
    // The big font name, the tracking and the three direction flags are not parameters; they keep
    // their member defaults until set.
    KvGiTextStyle(std::u16string fontName, double textSize, double xScale = 1.0, double obliqueAngle = 0.0)
        : m_fontName(std::move(fontName)), m_textSize(textSize), m_xScale(xScale), m_oblique(obliqueAngle)
    {
    }

    // Points into the style's own string, so it is valid only until the name is set again or the
    // style is assigned to or destroyed. An unset name gives an empty string, not null.
    const char16_t* fileName() const { return m_fontName.c_str(); }
    const char16_t* bigFontFileName() const { return m_bigFontName.c_str(); }
    double textSize() const { return m_textSize; }
    double xScale() const { return m_xScale; }
    double obliquingAngle() const { return m_oblique; }
    double trackingPercent() const { return m_tracking; }
    bool isVertical() const { return m_vertical; }
    bool isBackward() const { return m_backward; }
    bool isUpsideDown() const { return m_upsideDown; }

    void setFileName(std::u16string name) { m_fontName = std::move(name); }
    void setBigFontFileName(std::u16string name) { m_bigFontName = std::move(name); }
    void setTextSize(double size) { m_textSize = size; }
    void setXScale(double scale) { m_xScale = scale; }
    void setObliquingAngle(double angle) { m_oblique = angle; }
    void setTrackingPercent(double percent) { m_tracking = percent; }
    void setVertical(bool on) { m_vertical = on; }
    void setBackward(bool on) { m_backward = on; }
    void setUpsideDown(bool on) { m_upsideDown = on; }

private:
    // Replaced by whatever name the second constructor receives, even an empty one.
    std::u16string m_fontName = u"txt";
    std::u16string m_bigFontName;
    double m_textSize = 1.0;
    double m_xScale = 1.0;
    double m_oblique = 0.0;
    double m_tracking = 1.0;
    bool m_vertical = false;
    bool m_backward = false;
    bool m_upsideDown = false;
};
