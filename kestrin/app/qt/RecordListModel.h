// A flat item model holding one record per line, in the manner of a virtual
// string tree: the owner supplies callbacks for a line's text, its image
// index and its release, and appends and clears lines.
//
// Records sit in one vector, so appending is amortised constant time and
// data() touches only the lines a view paints; 100,000 lines stay quick.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QStringList>
#include <functional>
#include <iterator>
#include <vector>

template <typename TRecord>
class TRecordListModel : public QAbstractItemModel {
 public:
  using TGetText = std::function<QString(const TRecord &record, int column)>;
  using TGetImageIndex = std::function<int(const TRecord &record, int column)>;
  using TFreeNode = std::function<void(TRecord &record)>;

  explicit TRecordListModel(QStringList headers, QObject *parent = nullptr)
      : QAbstractItemModel(parent), Headers_(std::move(headers)) {}
  ~TRecordListModel() override { ReleaseAll(); }

  TGetText OnGetText;
  TGetImageIndex OnGetImageIndex;
  // The tooltip of a line's cells; none when it gives an empty text.
  TGetText OnGetHint;
  TFreeNode OnFreeNode;
  // The image list the image indexes point into; an index outside it shows
  // no icon.
  std::function<QIcon(int index)> Images;

  int Count() const { return static_cast<int>(Records_.size()); }
  const TRecord &Record(int row) const { return Records_[static_cast<size_t>(row)]; }
  TRecord &Record(int row) { return Records_[static_cast<size_t>(row)]; }
  const std::vector<TRecord> &Records() const { return Records_; }

  void Append(TRecord record) {
    const int row = Count();
    beginInsertRows(QModelIndex(), row, row);
    Records_.push_back(std::move(record));
    endInsertRows();
  }

  // Appends a batch as one insertion, so the views lay out once for it.
  void AppendAll(std::vector<TRecord> &records) {
    if (records.empty()) return;
    const int first = Count();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(records.size()) - 1);
    Records_.insert(Records_.end(), std::make_move_iterator(records.begin()),
                    std::make_move_iterator(records.end()));
    endInsertRows();
    records.clear();
  }

  // Tells the views that a line's text or icon changed.
  void LineChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }

  void Clear() {
    beginResetModel();
    ReleaseAll();
    Records_.clear();
    endResetModel();
  }

  QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override {
    if (parent.isValid() || row < 0 || row >= Count() || column < 0 || column >= columnCount()) return {};
    return createIndex(row, column);
  }
  QModelIndex parent(const QModelIndex &) const override { return {}; }
  int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : Count(); }
  int columnCount(const QModelIndex & = QModelIndex()) const override { return static_cast<int>(Headers_.size()); }
  bool hasChildren(const QModelIndex &parent = QModelIndex()) const override { return !parent.isValid(); }
  Qt::ItemFlags flags(const QModelIndex &index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
  }

  QVariant data(const QModelIndex &index, int role) const override {
    if (!index.isValid()) return {};
    const TRecord &record = Record(index.row());
    if (role == Qt::DisplayRole && OnGetText) return OnGetText(record, index.column());
    if (role == Qt::DecorationRole && OnGetImageIndex && Images) {
      const int image = OnGetImageIndex(record, index.column());
      if (image < 0) return {};
      const QIcon icon = Images(image);
      if (!icon.isNull()) return icon;
    }
    if (role == Qt::ToolTipRole && OnGetHint) {
      QString hint = OnGetHint(record, index.column());
      if (!hint.isEmpty()) return hint;
    }
    return {};
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < Headers_.size())
      return Headers_[section];
    return {};
  }

 private:
  void Release(TRecord &record) {
    if (OnFreeNode) OnFreeNode(record);
  }
  void ReleaseAll() {
    for (TRecord &record : Records_) Release(record);
  }

  QStringList Headers_;
  std::vector<TRecord> Records_;
};
