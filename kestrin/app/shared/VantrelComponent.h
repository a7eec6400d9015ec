// TVantrelComponent: the folder picker component as both views have it, over
// the dialog library (VantrelLibrary.h): its properties, the filter index,
// the chosen files, and Execute, which shows the dialog through the library
// when it can be bound and through the view's own dialogs otherwise. A view
// derives its TVantrelDialog from it with its text types: `TTexts` turns a
// TText into UTF-16 (ToU16) and back (FromU16); TTextList holds TTexts.
#pragma once

#include <cstdint>
#include <string>

#include "VantrelLibrary.h"

namespace kestrin {

template <typename TText, typename TTextList, typename TTexts>
class TVantrelComponent {
 public:
  TVantrelComponent() { LoadDialogLibrary(); }
  virtual ~TVantrelComponent() = default;
  TVantrelComponent(const TVantrelComponent &) = delete;
  TVantrelComponent &operator=(const TVantrelComponent &) = delete;

  TVantrelDialogType DialogType = vdtOpenDialog;
  TText DefaultExt, FileName, Filter, InitialDir, DialogTitle;
  uint32_t Options = 0, OptionsEx = 0;  // bit n for option n
  bool AllowTIFFLZW = false;
  uint32_t MaxFiles = 100;

  // Zero-based index of the filter of the last confirmed dialog, -1 after one
  // that was not confirmed; setting it also sets the next dialog's filter.
  int32_t FilterIndex() const { return FilterIndex_; }
  void SetFilterIndex(int32_t index) { FilterIndex_ = FilterIndexParam_ = index; }
  void SetDialogGUID(const TVantrelGUID &guid) { GUID_ = guid; }

  // The chosen files of the last confirmed dialog.
  const TTextList &Files() const { return Files_; }
  int FileCount() const { return static_cast<int>(Files_.size()); }

  // True when the library is loaded with all eight entry points; while it
  // is not, each Execute tries again.
  bool LoadDialogLibrary() { return Library_.Load(); }
  bool LibraryBound() const { return Library_.Loaded(); }

  // Shows the dialog of DialogType; true when the user confirmed it (for a
  // dialog shown without waiting: when it was shown).
  bool Execute() {
    Files_.clear();
    FilterIndex_ = -1;
    return LoadDialogLibrary() ? ExecuteLibrary() : ExecuteFallback();
  }

 protected:
  // The platform's own dialog of DialogType: sets FileName, Files and the
  // filter index (SetChoice) when the user confirms it.
  virtual bool ExecuteFallback() = 0;

  void SetChoice(TText name, TTextList files, int32_t filterIndex) {
    FileName = std::move(name);
    Files_ = std::move(files);
    FilterIndex_ = filterIndex;
  }
  int32_t FilterIndexParam() const { return FilterIndexParam_; }
  const TVantrelGUID &DialogGUIDValue() const { return GUID_; }

 private:
  bool ExecuteLibrary() {
    TVantrelRequest request;
    request.DialogType = DialogType;
    request.DefaultExt = TTexts::ToU16(DefaultExt);
    request.FileName = TTexts::ToU16(FileName);
    request.Filter = TTexts::ToU16(Filter);
    request.InitialDir = TTexts::ToU16(InitialDir);
    request.DialogTitle = TTexts::ToU16(DialogTitle);
    request.FilterIndex = FilterIndexParam_;
    request.Options = Options;
    request.OptionsEx = OptionsEx;
    request.DialogGUID = GUID_;
    request.AllowTIFFLZW = AllowTIFFLZW;
    request.MaxFiles = MaxFiles;
    TVantrelChoice choice;
    const bool result = Library_.Show(request, choice);
    if (!result || ((Options >> VANTREL_OF_NOT_MODAL) & 1u)) return result;
    TTextList files;
    for (const std::u16string &file : choice.Files) files.push_back(TTexts::FromU16(file));
    SetChoice(TTexts::FromU16(choice.Name), std::move(files), choice.FilterIndex);
    return true;
  }

  TVantrelLibrary Library_;
  int32_t FilterIndex_ = 0;       // what reading FilterIndex gives
  int32_t FilterIndexParam_ = 0;  // what the next dialog is handed
  TVantrelGUID GUID_{};
  TTextList Files_;
};

}  // namespace kestrin
