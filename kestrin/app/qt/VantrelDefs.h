// TVantrelDialog: a file-system dialog component of three kinds (open, save,
// folder) that shows its dialogs through the optional Vantrel library when
// it can be loaded (VantrelComponent.h), and through Qt's own file dialogs
// otherwise.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <cstdint>

#include "VantrelComponent.h"

class QFileDialog;

enum TOpenOption : uint32_t {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
  ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
  ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
  ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent,
  ofForceShowHidden, ofNotModal, ofNoClose, ofIntegrate, ofStayOnTop, ofNoCloseButton,
  ofOnSelectFilename, ofCompatibilityMode
};
enum TOpenOptionEx : uint32_t { ofExNoPlacesBar };

// A set of options: bit n for member n.
using TOpenOptions = uint32_t;
using TOpenOptionsEx = uint32_t;
constexpr uint32_t OptionBit(uint32_t member) { return 1u << member; }

// Qt's texts for the component.
struct TQtVantrelTexts {
  static std::u16string ToU16(const QString &text) { return text.toStdU16String(); }
  static QString FromU16(const std::u16string &text) { return QString::fromStdU16String(text); }
};

class TVantrelDialog : public QObject, public kestrin::TVantrelComponent<QString, QStringList, TQtVantrelTexts> {
  Q_OBJECT

 public:
  explicit TVantrelDialog(QObject *owner);
  ~TVantrelDialog() override;

  // The braced form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
  QString DialogGUID() const;
  using TVantrelComponent::SetDialogGUID;
  void SetDialogGUID(const QString &text);
  // The folder part of FileName, up to and including its last delimiter.
  QString Path() const;

 private:
  bool ExecuteFallback() override;
  bool ExecuteFolderFallback();

  QPointer<QFileDialog> OpenFallback_, SaveFallback_;
};
