#pragma once

#include <QString>
#include <memory>
#include <vector>

class VCursor;
class RowSource;
struct ColumnInfo;
using ColumnLayout = std::vector<ColumnInfo>;

// Type codes that fields report.
namespace VFieldType {
constexpr int Unknown = 0;  // an expression, or a column without declared type
constexpr int Boolean = 1;
constexpr int Integer = 7;
constexpr int Real = 10;
constexpr int DateTime = 14;
constexpr int VarChar = 26; // VARCHAR(n): MaxLength is n
constexpr int Text = 27;
constexpr int Blob = 29;
} // namespace VFieldType

// One column of a cursor, read in the cursor's current record.
class VField {
public:
    const QString& Name() const;
    int Type() const;
    // The declared length of a VarChar field; 0 for other types.
    int MaxLength() const;
    // The value as text: an integer in decimal, NULL (and no current
    // record) as the empty text.
    QString GetString() const;
    // The beginning of GetString(): at most its first `units` UTF-16 units.
    // A value megabytes long is read no further as text than that.
    QString GetLeading(qsizetype units) const;
    bool IsNull() const;

private:
    friend class VCursor;
    VField(VCursor* cursor, int column, const ColumnInfo& info);

    VCursor* mCursor;
    int mColumn;
    const ColumnInfo* mInfo; // in the cursor's columns
};

// A read-only cursor over the result of one SELECT, addressed by record.
//
// Positions: records are numbered 1 to RecordCount, first record first, and
// Position(n) makes the n-th record current; the result grid uses these
// numbers as they are. Code that numbers rows from 0 (the search's binary
// search) sets Position(row + 1). A new cursor stands on record 1; a cursor
// without records has no current record, and its fields read as empty.
//
// The cursor holds the order of the result, not its rows: for each record it
// keeps the rowids of the tables it comes from, and reads a record's values
// when a field of it is first read after positioning.
class VCursor {
public:
    ~VCursor();
    VCursor(const VCursor&) = delete;
    VCursor& operator=(const VCursor&) = delete;

    int RecordCount() const;
    int FieldCount() const { return int(mFields.size()); }
    // The field of that name, letter case not counting as SQLite does not
    // count it (directory::SameName); nullptr when the result has no such
    // column.
    VField* Field(const QString& name);
    // The field of that number, 1 to FieldCount; nullptr outside.
    VField* Field(int number);

    // Each returns false, leaving the cursor where it stands, when there is
    // no such record.
    bool FirstRecord();
    bool LastRecord();
    bool NextRecord();
    bool PrevRecord();
    // The current record's number; 0 when there is none.
    int Position() const { return mPosition; }
    bool Position(int position);

    // Bytes the cursor holds per record to keep the result's order.
    double BytesPerRecord() const;

private:
    friend class VDatabase;
    friend class VField;
    VCursor(std::unique_ptr<RowSource> rows, std::shared_ptr<const ColumnLayout> columns);
    RowSource& currentRow() const;

    std::unique_ptr<RowSource> mRows;
    std::shared_ptr<const ColumnLayout> mColumns;
    std::vector<VField> mFields; // never resized: callers keep pointers to them
    int mPosition = 0;
};

using VCursorPtr = std::shared_ptr<VCursor>;
