/*
 * Binds the dialog library's eight entry points, all or none, and shows one dialog through it. The
 * request is copied into the library's parameter record. A modal dialog's results are read into a
 * choice and freed at once. A dialog shown without waiting keeps its results record pending until
 * the next Show or until the library is destroyed.
 */
#include "VantrelLibrary.h"

#include <algorithm>
#include <iterator>

#include "VantrelModule.h"

namespace kestrin {

namespace {

// The pointer points into the string's own buffer, so it stays valid only while that string lives
// unchanged; Show's request outlives the library call.
const VantrelChar *Utf16(const std::u16string &text) { return reinterpret_cast<const VantrelChar *>(text.c_str()); }

std::u16string FromUtf16(const VantrelChar *text) {
  return text ? std::u16string(reinterpret_cast<const char16_t *>(text)) : std::u16string();
}

}  // namespace

template <typename TVisit>
void TVantrelLibrary::EachEntryPoint(TVisit visit) {
  visit(Vantrel_OpenDialog, "Vantrel_OpenDialog");
  visit(Vantrel_SaveDialog, "Vantrel_SaveDialog");
  visit(Vantrel_FolderDialog, "Vantrel_FolderDialog");
  visit(Vantrel_InitTOpenDialogResults, "Vantrel_InitTOpenDialogResults");
  visit(Vantrel_FreeTOpenDialogResults, "Vantrel_FreeTOpenDialogResults");
  visit(Vantrel_InitTOpenDialogParams, "Vantrel_InitTOpenDialogParams");
  visit(Vantrel_FreeTOpenDialogParams, "Vantrel_FreeTOpenDialogParams");
  visit(Vantrel_SettingsWindow, "Vantrel_SettingsWindow");
}

TVantrelLibrary::~TVantrelLibrary() {
  ReleasePendingResults();
  Unload();
}

bool TVantrelLibrary::Load() {
  if (Module_) return true;
  void *module = OpenVantrelModule();
  if (!module) return false;
  // Every one is looked up (no short cut), so each is set or null.
  int bound = 0;
  EachEntryPoint([&](auto &entry, const char *name) {
    // The cast gives each symbol the function pointer type of its member, taken from the member
    // through decltype.
    entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(VantrelModuleSymbol(module, name));
    bound += entry != nullptr;
  });
  // Module_ is set even when binding is partial, so that Unload closes the module and nulls every
  // entry.
  Module_ = module;
  if (bound == 8) return true;
  Unload();
  return false;
}

void TVantrelLibrary::Unload() {
  if (Module_) CloseVantrelModule(Module_);
  Module_ = nullptr;
  EachEntryPoint([](auto &entry, const char *) { entry = nullptr; });
}

// A dialog shown without waiting may still use its results record after
// Show returned; it is released before the record is prepared again, or
// when the library goes.
void TVantrelLibrary::ReleasePendingResults() {
  if (ResultsPending_ && Vantrel_FreeTOpenDialogResults) Vantrel_FreeTOpenDialogResults(&Results_);
  ResultsPending_ = false;
}

bool TVantrelLibrary::Show(const TVantrelRequest &request, TVantrelChoice &choice) {
  if (!Module_) return false;
  ReleasePendingResults();
  if (!Vantrel_InitTOpenDialogResults(&Results_, request.MaxFiles, 0)) return false;
  TOpenDialogParams params{};
  params.DefaultExt = Utf16(request.DefaultExt);
  params.FileName = Utf16(request.FileName);
  params.Filter = Utf16(request.Filter);
  params.FilterIndex = request.FilterIndex;
  params.InitialDir = Utf16(request.InitialDir);
  params.Options = request.Options;
  // Only the low byte of OptionsEx and of the dialog type is passed on; true is handed over as -1.
  params.OptionsEx = request.OptionsEx & 0xFFu;
  params.DialogTitle = Utf16(request.DialogTitle);
  params.OwnerWindow = 0;
  params.DialogGUID = request.DialogGUID;
  params.DialogType = request.DialogType & 0xFFu;
  params.AllowTIFFLZW = request.AllowTIFFLZW ? -1 : 0;

  int32_t shown = 0;
  switch (request.DialogType) {
    case vdtOpenDialog: shown = Vantrel_OpenDialog(params, &Results_); break;
    case vdtSaveDialog: shown = Vantrel_SaveDialog(params, &Results_); break;
    case vdtFolderDialog: shown = Vantrel_FolderDialog(params, &Results_); break;
  }
  // A dialog shown without waiting may still write to Results_, so its results are neither read
  // nor freed here.
  if ((request.Options >> VANTREL_OF_NOT_MODAL) & 1u) {
    ResultsPending_ = true;
    return shown != 0;
  }

  const bool confirmed = Results_.Confirmed != 0;
  if (confirmed) {
    choice.Name = FromUtf16(Results_.Name);
    choice.Files.clear();
    // Files is a run of NUL-terminated names ended by an empty one. For "a\0bc\0\0" the pointer
    // moves on 2 characters, then 3, and stops on the empty name.
    for (const VantrelChar *file = Results_.Files; file && *file;) {
      choice.Files.push_back(FromUtf16(file));
      file += choice.Files.back().size() + 1;
    }
    choice.FilterIndex = Results_.FilterIndex;
    Results_.FileCount = static_cast<int32_t>(choice.Files.size());
  }
  Vantrel_FreeTOpenDialogResults(&Results_);
  return confirmed;
}

}  // namespace kestrin
