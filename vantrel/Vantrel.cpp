// The Vantrel dialog library: open, save and folder dialogs for a host
// program, shown with Qt's own file dialog inside the host's application.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <memory>

#include "VantrelFilter.h"
#include "vantrel.h"

namespace {

// What one dialog put into a results record; freed by
// Vantrel_FreeTOpenDialogResults.
struct TResultStorage {
  // Name holds the first chosen path. The pointers in the results record point into these strings,
  // so they stay valid until the record is freed.
  std::u16string Name;
  std::u16string Files;  // each file followed by NUL, then one more NUL
};

enum TDialogKind : uint32_t { OpenKind = 0, SaveKind = 1, FolderKind = 2 };

QString TextOf(const VantrelChar *text) {
  // Host texts are NUL-terminated UTF-16. A null text becomes an empty QString, which MakeDialog
  // treats as not given.
  return text ? QString::fromUtf16(reinterpret_cast<const char16_t *>(text)) : QString();
}

// Bit numbers count from 0. For example, bit 6 turns an open dialog into a multiple-selection one.
bool HasOption(const TOpenDialogParams &params, uint32_t bit) { return (params.Options >> bit) & 1u; }

std::unique_ptr<QFileDialog> MakeDialog(const TOpenDialogParams &params, TDialogKind kind) {
  auto dialog = std::make_unique<QFileDialog>(QApplication::activeWindow());
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  const QString fileName = TextOf(params.FileName);
  QString startDir = TextOf(params.InitialDir);
  // Without an initial folder, the folder of FileName is used, so "/music/a.mp3" starts in
  // "/music".
  if (startDir.isEmpty() && !fileName.isEmpty()) startDir = QFileInfo(fileName).path();
  if (!startDir.isEmpty()) dialog->setDirectory(startDir);
  const QString title = TextOf(params.DialogTitle);
  // The folder kind returns before filters, default suffix and file name are set, so none of them
  // apply to it.
  if (kind == FolderKind) {
    dialog->setWindowTitle(title.isEmpty() ? QStringLiteral("Select a folder") : title);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return dialog;
  }
  if (!title.isEmpty()) dialog->setWindowTitle(title);
  dialog->setAcceptMode(kind == SaveKind ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (kind == OpenKind)
    dialog->setFileMode(HasOption(params, 6) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog->setDefaultSuffix(TextOf(params.DefaultExt));
  const QStringList filters = VantrelFilterToNameFilters(TextOf(params.Filter));
  if (!filters.isEmpty()) {
    dialog->setNameFilters(filters);
    // FilterIndex counts from 0. A value out of range keeps the dialog's own first filter.
    if (params.FilterIndex >= 0 && params.FilterIndex < filters.size())
      dialog->selectNameFilter(filters[params.FilterIndex]);
  }
  // Only the name part is preselected, because the folder was already set above.
  if (!fileName.isEmpty()) dialog->selectFile(QFileInfo(fileName).fileName());
  return dialog;
}

void StoreResults(TOpenDialogResults *results, const QFileDialog &dialog, TDialogKind kind) {
  QStringList chosen = dialog.selectedFiles();
  if (kind == FolderKind) {
    // The folder comes back with its delimiter, so its folder part is itself.
    for (QString &folder : chosen)
      if (!folder.endsWith(u'/')) folder += u'/';
  }
  // A LibraryMaxFiles of 0 means no limit. For example, with a limit of 3 and 5 files chosen, the
  // first 3 are kept and FileCount reports 3.
  if (results->LibraryMaxFiles > 0 && static_cast<uint32_t>(chosen.size()) > results->LibraryMaxFiles)
    chosen = chosen.mid(0, results->LibraryMaxFiles);
  auto *storage = static_cast<TResultStorage *>(results->LibraryStorage);
  // ShowDialog returns before this point when nothing was chosen, so entry 0 exists.
  storage->Name = chosen.value(0).toStdU16String();
  storage->Files.clear();
  for (const QString &file : chosen) {
    storage->Files += file.toStdU16String();
    storage->Files += u'\0';
  }
  // The list ends in a double NUL, so the files "a" and "b" are stored as "a\0b\0\0".
  storage->Files += u'\0';
  results->Confirmed = 1;
  results->Name = reinterpret_cast<const VantrelChar *>(storage->Name.c_str());
  results->Files = reinterpret_cast<const VantrelChar *>(storage->Files.data());
  results->FileCount = static_cast<int32_t>(chosen.size());
  // Without filters, indexOf gives -1, which is stored as 0.
  const int32_t filterIndex = static_cast<int32_t>(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
  results->FilterIndex = filterIndex < 0 ? 0 : filterIndex;
}

int32_t ShowDialog(const TOpenDialogParams &params, TOpenDialogResults *results, TDialogKind kind) {
  // Without a QApplication no widget can be shown, so the call returns 0.
  if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return 0;
  // A non-modal dialog deletes itself when closed. Its choice is never collected and results is
  // left untouched.
  if (HasOption(params, VANTREL_OF_NOT_MODAL)) {
    QFileDialog *dialog = MakeDialog(params, kind).release();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return 1;
  }
  // A modal call needs a record prepared by Vantrel_InitTOpenDialogResults.
  if (!results || !results->LibraryStorage) return 0;
  results->Confirmed = 0;
  auto dialog = MakeDialog(params, kind);
  // On cancel or an empty selection, Confirmed stays 0 and the other fields keep any earlier
  // result.
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return 0;
  StoreResults(results, *dialog, kind);
  return 1;
}

}  // namespace

extern "C" {

VANTREL_EXPORT int32_t VANTREL_CALL Vantrel_OpenDialog(TOpenDialogParams params, TOpenDialogResults *results) {
  return ShowDialog(params, results, OpenKind);
}

VANTREL_EXPORT int32_t VANTREL_CALL Vantrel_SaveDialog(TOpenDialogParams params, TOpenDialogResults *results) {
  return ShowDialog(params, results, SaveKind);
}

VANTREL_EXPORT int32_t VANTREL_CALL Vantrel_FolderDialog(TOpenDialogParams params, TOpenDialogResults *results) {
  return ShowDialog(params, results, FolderKind);
}

VANTREL_EXPORT int32_t VANTREL_CALL Vantrel_InitTOpenDialogResults(TOpenDialogResults *results, uint32_t maxFiles,
                                                                   int32_t /*reserved*/) {
  if (!results) return 0;
  *results = TOpenDialogResults{};
  // FilterIndex stays -1 until a confirmed dialog stores one.
  results->FilterIndex = -1;
  results->LibraryMaxFiles = maxFiles;
  // This storage is owned by the record until Vantrel_FreeTOpenDialogResults deletes it.
  results->LibraryStorage = new TResultStorage;
  return 1;
}

VANTREL_EXPORT void VANTREL_CALL Vantrel_FreeTOpenDialogResults(TOpenDialogResults *results) {
  if (!results) return;
  delete static_cast<TResultStorage *>(results->LibraryStorage);
  // The last filter index survives the reset, so the host can still read it after freeing.
  const int32_t filterIndex = results->FilterIndex;
  *results = TOpenDialogResults{};
  results->FilterIndex = filterIndex;
}

VANTREL_EXPORT int32_t VANTREL_CALL Vantrel_InitTOpenDialogParams(TOpenDialogParams *params) {
  if (!params) return 0;
  *params = TOpenDialogParams{};
  return 1;
}

VANTREL_EXPORT void VANTREL_CALL Vantrel_FreeTOpenDialogParams(TOpenDialogParams *params) {
  // The texts of a params record are the host's; nothing here owns them.
  if (params) *params = TOpenDialogParams{};
}

#ifndef VANTREL_WITHOUT_SETTINGS_WINDOW  // a deliberately incomplete build for hosts' tests
VANTREL_EXPORT int32_t VANTREL_CALL Vantrel_SettingsWindow(void) {
  return 0;  // this build of the library has no settings of its own
}
#endif

}  // extern "C"
