/*
 * The Qt side of the Vantrel dialog component: it turns the dialog GUID into braced text and back,
 * and it takes the folder part of FileName. When the base component calls ExecuteFallback, it sets
 * up and runs Qt's non-native file dialogs from the component's properties. The open and save
 * dialogs are kept and reused from call to call, while the folder chooser is made anew each time.
 * Every accepted choice goes back through SetChoice with the chosen files and the filter index.
 */
#include "VantrelDefs.h"

#include <algorithm>
#include <iterator>

#include <QFileDialog>
#include <QUuid>
#include <QWidget>

#include "FolderListRules.h"
#include "VantrelFilter.h"

namespace {

QWidget *OwnerWidget(QObject *owner) { return qobject_cast<QWidget *>(owner); }

}  // namespace

TVantrelDialog::TVantrelDialog(QObject *owner) : QObject(owner) {}

TVantrelDialog::~TVantrelDialog() {
  // A QPointer reads null once its dialog has been deleted elsewhere, for example together with
  // its owner widget, so these deletes then do nothing.
  delete OpenFallback_;
  delete SaveFallback_;
}

QString TVantrelDialog::DialogGUID() const {
  const TVantrelGUID &guid = DialogGUIDValue();
  // Data4's eight bytes are passed one by one, in the order QUuid's constructor takes them.
  const QUuid uuid(guid.Data1, guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                   guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return uuid.toString(QUuid::WithBraces).toUpper();
}

void TVantrelDialog::SetDialogGUID(const QString &text) {
  const QUuid uuid = QUuid::fromString(text);
  TVantrelGUID guid{uuid.data1, uuid.data2, uuid.data3, {}};
  std::copy(std::begin(uuid.data4), std::end(uuid.data4), guid.Data4);
  SetDialogGUID(guid);
}

QString TVantrelDialog::Path() const {
  // Only '/' counts as a delimiter: FileName "/home/a/b.txt" gives "/home/a/", and a bare "b.txt"
  // gives an empty path.
  const qsizetype delimiter = FileName.lastIndexOf(u'/');
  return delimiter < 0 ? QString() : FileName.left(delimiter + 1);
}

// Unbound: the platform's own dialogs stand in, each made once, when it is
// first shown (a file dialog starts watching the file system at once).
bool TVantrelDialog::ExecuteFallback() {
  if (DialogType == vdtFolderDialog) return ExecuteFolderFallback();
  // A reference to the member, so a dialog created here is kept for the next call.
  QPointer<QFileDialog> &fallback = DialogType == vdtSaveDialog ? SaveFallback_ : OpenFallback_;
  if (!fallback) {
    fallback = new QFileDialog(OwnerWidget(parent()));
    fallback->setAcceptMode(DialogType == vdtSaveDialog ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  }
  QFileDialog *dialog = fallback.data();
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  // Only the open kind gets a file mode set here; the save dialog keeps the mode it already has.
  if (DialogType == vdtOpenDialog)
    dialog->setFileMode((Options & OptionBit(ofAllowMultiSelect)) ? QFileDialog::ExistingFiles
                                                                   : QFileDialog::ExistingFile);
  // The Qt option is the inverse of the bit: with ofOverwritePrompt clear, overwriting goes
  // unconfirmed.
  dialog->setOption(QFileDialog::DontConfirmOverwrite, !(Options & OptionBit(ofOverwritePrompt)));
  dialog->setDefaultSuffix(DefaultExt);
  const QStringList filters = VantrelFilterToNameFilters(Filter);
  dialog->setNameFilters(filters);
  // An index outside the list, a negative one included, leaves Qt's own choice of filter.
  if (FilterIndexParam() >= 0 && FilterIndexParam() < filters.size())
    dialog->selectNameFilter(filters[FilterIndexParam()]);
  if (!InitialDir.isEmpty()) dialog->setDirectory(InitialDir);
  else if (!Path().isEmpty()) dialog->setDirectory(Path());
  // Selects the name part of FileName: with "/home/a/b.txt", Path() has 8 characters, so "b.txt"
  // is selected.
  dialog->selectFile(FileName.mid(Path().size()));
  dialog->setWindowTitle(DialogTitle);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return false;
  const QStringList files = dialog->selectedFiles();
  // indexOf gives -1 when the selected filter is not in the list, and that -1 is passed on as the
  // filter index.
  SetChoice(files.first(), files, static_cast<int32_t>(filters.indexOf(dialog->selectedNameFilter())));
  return true;
}

bool TVantrelDialog::ExecuteFolderFallback() {
  // Without the library the folder kind still lets the user choose: Qt's
  // own folder chooser.
  QFileDialog dialog(OwnerWidget(parent()));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setWindowTitle(DialogTitle.isEmpty() ? QStringLiteral("Select a folder") : DialogTitle);
  if (!InitialDir.isEmpty()) dialog.setDirectory(InitialDir);
  else if (!Path().isEmpty()) dialog.setDirectory(Path());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString folder =
      QString::fromStdU16String(kestrin::WithTrailingDelimiter(dialog.selectedFiles().first().toStdU16String()));
  // The folder is both the chosen name and the only entry of the list, with filter index 0.
  SetChoice(folder, QStringList{folder}, 0);
  return true;
}
