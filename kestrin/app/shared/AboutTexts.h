// The About box's texts and its fader, the same in every view: what the box
// says, which address each link line opens, and how the lines brighten one
// after another and the box fades when it closes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

struct TAboutTexts {
  std::u16string ProgramName;  // empty: the program file's description
  std::u16string Copyright, HomePage, Email;
  std::u16string AdditionalLine1, AdditionalLine2, AdditionalLine3;
  std::u16string AdditionalURL1, AdditionalURL2, AdditionalURL3;
  std::vector<std::u16string> LicenseText;  // lines; an empty line between paragraphs
};

// Kestrin's own: the settings of the main window's About component.
TAboutTexts KestrinAboutTexts();

// The small lines of the box, in the order they brighten.
enum TAboutLine { LineCopyright, LineHomePage, LineEmail, LineAdditional1, LineAdditional2, LineAdditional3, LineCount };

// The address a click on the line opens (and hands to OnOpenURL first), or
// empty for a line that is no link.
std::u16string AboutLineURL(const TAboutTexts &texts, TAboutLine line);
// What the e-mail line opens: "mailto:", the address, "?subject=", the
// description, a blank, the version and "&body=".
std::u16string MailtoAddress(const std::u16string &email, const std::u16string &description,
                             const std::u16string &version);

// Colours as one integer, the way the fader compares and brightens them:
// red in the lowest byte, then green, then blue.
using TColorValue = uint32_t;
constexpr TColorValue ColorValue(int red, int green, int blue) {
  return TColorValue(red) | TColorValue(green) << 8 | TColorValue(blue) << 16;
}
inline constexpr TColorValue LinksColor = ColorValue(0xC0, 0xC0, 0xC0);     // silver
inline constexpr TColorValue LinksColorHot = ColorValue(0x00, 0x66, 0xCC);  // the usual hot-light blue
inline constexpr TColorValue VersionColor = ColorValue(0xFF, 0xFF, 0xFF);
inline constexpr TColorValue StartColor = ColorValue(0, 0, 0);  // where each line starts before it fades in

// The box's client size with the licence, and the logo panel's height.
inline constexpr int AboutClientWidth = 404, AboutClientHeight = 472, AboutLogoPanelHeight = 154;

// The hints of the licence panel's buttons.
inline constexpr std::u16string_view AboutOKHint = u"Accept";
inline constexpr std::u16string_view AboutDeclineHint = u"Decline license";

class TAboutFader {
 public:
  static constexpr int Interval = 33;  // milliseconds between ticks
  // The tick from which each line brightens: copyright at once, then one
  // line every third tick.
  static constexpr std::array<int, LineCount> FirstTick = {1, 4, 7, 10, 13, 16};
  static constexpr int Step = 0x1A1A1A;  // 26 more red, green and blue

  // The fader starts: every line at StartColor, no tick yet.
  void Start();
  // One tick: each line whose turn has come and whose colour is below
  // `target` is brightened by Step, stopping at the target itself.
  void Tick(TColorValue target = LinksColor);
  int Ticks() const { return Ticks_; }
  TColorValue Color(int line) const { return Colors_[line]; }
  void SetColor(int line, TColorValue color) { Colors_[line] = color; }

 private:
  int Ticks_ = 0;
  std::array<TColorValue, LineCount> Colors_{};
};

// The fading close: opacity falls by 15 from 255 until it is below 20.
class TAboutFadeOut {
 public:
  static constexpr int Decrement = 15;
  static constexpr int Floor = 20;
  void Start() { Opacity_ = 255; }
  // The next opacity; false once the box is to hide.
  bool Step() {
    if (Opacity_ < Floor) return false;
    Opacity_ -= Decrement;
    return Opacity_ >= Floor;
  }
  int Opacity() const { return Opacity_; }
  void SetOpacity(int opacity) { Opacity_ = opacity; }

 private:
  int Opacity_ = 255;
};

}  // namespace kestrin
