// The folder view's model: the shared folder list (FolderList.h) as a flat
// item model of one column, told of every change the list makes. The text
// and icon of a line come from the window's callbacks.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <functional>
#include <vector>

#include "FolderList.h"

// Sets itself as the list's observer on construction, replacing any earlier one, so each Begin/End
// call the list makes becomes the matching Qt row insert, row remove or model reset, and attached
// views stay in step with the records.
class TFolderListModel : public QAbstractItemModel, private kestrin::TFolderListObserver {
 public:
  TFolderListModel(kestrin::TFolderList &list, QString header, QObject *parent = nullptr)
      : QAbstractItemModel(parent), List_(list), Header_(std::move(header)) {
    List_.Observer = this;
  }
  // Unhooks before the model goes, so the list no longer calls into it.
  ~TFolderListModel() override { List_.Observer = nullptr; }

  std::function<QString(const TFolderRecord &record, int column)> OnGetText;
  std::function<int(const TFolderRecord &record, int column)> OnGetImageIndex;
  // The image list the image indexes point into.
  std::function<QIcon(int index)> Images;

  // Row numbers are the list's own record positions, converted between int and size_t.
  int Count() const { return static_cast<int>(List_.Count()); }
  const TFolderRecord &Record(int row) const { return List_.Record(static_cast<size_t>(row)); }
  const std::vector<TFolderRecord> &Records() const { return List_.Records(); }

  QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override {
    // Only top-level rows in column 0 exist; any other request gets an invalid index.
    if (parent.isValid() || row < 0 || row >= Count() || column != 0) return {};
    return createIndex(row, column);
  }
  QModelIndex parent(const QModelIndex &) const override { return {}; }
  int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : Count(); }
  int columnCount(const QModelIndex & = QModelIndex()) const override { return 1; }
  bool hasChildren(const QModelIndex &parent = QModelIndex()) const override { return !parent.isValid(); }
  Qt::ItemFlags flags(const QModelIndex &index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
  }
  QVariant data(const QModelIndex &index, int role) const override {
    if (!index.isValid()) return {};
    const TFolderRecord &record = Record(index.row());
    if (role == Qt::DisplayRole && OnGetText) return OnGetText(record, index.column());
    // An icon appears only when both callbacks are set, the index is not negative and the image
    // list gives a non-null icon for it.
    if (role == Qt::DecorationRole && OnGetImageIndex && Images) {
      const int image = OnGetImageIndex(record, index.column());
      if (image < 0) return {};
      const QIcon icon = Images(image);
      if (!icon.isNull()) return icon;
    }
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // Only the single column's horizontal header has text: the header given at construction.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0) return Header_;
    return {};
  }

 private:
  // Each insert is one row; a removal covers rows first through last inclusive; clearing the list
  // is a full model reset.
  void BeginInsert(size_t row) override { beginInsertRows(QModelIndex(), int(row), int(row)); }
  void EndInsert() override { endInsertRows(); }
  void BeginRemove(size_t first, size_t last) override { beginRemoveRows(QModelIndex(), int(first), int(last)); }
  void EndRemove() override { endRemoveRows(); }
  void BeginClear() override { beginResetModel(); }
  void EndClear() override { endResetModel(); }

  kestrin::TFolderList &List_;
  QString Header_;
};
