/*
 * Gathers the About box's texts, maps each link line to the address it opens, and builds the
 * e-mail line's mailto address. It also drives the fader: Start resets it, and each Tick raises
 * the shared tick count and brightens every line whose first tick has come, by Step per channel,
 * up to the target colour.
 */
#include "AboutTexts.h"

#include <algorithm>

namespace kestrin {

TAboutTexts KestrinAboutTexts() {
  TAboutTexts texts;
  texts.Copyright = u"Copyright \u00A9 2026 The Kestrin developers";
  texts.HomePage = u"https://kestrin.example.org/";
  texts.Email = u"kestrin@example.org";
  texts.AdditionalLine3 = u"Logo drawn for Kestrin by its developers";
  texts.LicenseText = {
      u"Kestrin is free software: you may use, copy, change and pass it on, "
      u"with or without changes, as long as this notice goes with every copy.",
      u"",
      u"Kestrin renames files and folders. Before you let it loose on files that "
      u"matter, try a run in test mode and keep a copy of what you cannot afford to "
      u"lose. Every rename is written to a log, and any single one can be undone from "
      u"the log view.",
      u"",
      u"THE PROGRAM IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR "
      u"IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS "
      u"FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS BE "
      u"LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY ARISING FROM, OUT OF OR IN "
      u"CONNECTION WITH THE PROGRAM OR ITS USE.",
      u"",
      u"Press OK to accept these terms, or Decline to end the program.",
  };
  return texts;
}

std::u16string AboutLineURL(const TAboutTexts &texts, TAboutLine line) {
  switch (line) {
    case LineHomePage: return texts.HomePage;
    case LineEmail: return texts.Email;
    case LineAdditional1: return texts.AdditionalURL1;
    case LineAdditional2: return texts.AdditionalURL2;
    case LineAdditional3: return texts.AdditionalURL3;
    default: return {};
  }
}

std::u16string MailtoAddress(const std::u16string &email, const std::u16string &description,
                             const std::u16string &version) {
  // The parts are joined as they stand: email "mail", description "Kestrin" and version "v" give
  // "mailto:mail?subject=Kestrin v&body=".
  return u"mailto:" + email + u"?subject=" + description + u' ' + version + u"&body=";
}

void TAboutFader::Start() {
  // Every line goes back to StartColor, so a restart fades all the lines in again from the
  // beginning.
  Ticks_ = 0;
  Colors_.fill(StartColor);
}

void TAboutFader::Tick(TColorValue target) {
  ++Ticks_;
  // Worked example toward LinksColor: each channel gains 0x1A per tick, so after 7 ticks it is
  // 0xB6 (182), and the 8th tick is capped at 0xC0 (192) instead of reaching 208.
  for (int i = 0; i < LineCount; ++i) {
    if (Ticks_ < FirstTick[i]) continue;
    // The last step stops at the target, the colour that hovering and
    // leaving the line return it to, so all lines end alike.
    if (Colors_[i] < target) Colors_[i] = std::min<TColorValue>(Colors_[i] + Step, target);
  }
}

}  // namespace kestrin
