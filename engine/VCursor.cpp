/*
 * Implements a cursor that numbers records from 1, and fields that read its current record by
 * 0-based column index. Each VField points at its cursor and at its ColumnInfo in the layout that
 * the cursor shares. The cursor keeps mPosition and asks the RowSource to select the 0-based row
 * only when the position changes. Every value a field reads comes through currentRow().
 */
#include "VCursor.h"

#include "ColumnLayout.h"
#include "DirectoryConventions.h"
#include "RowSource.h"

VField::VField(VCursor* cursor, int column, const ColumnInfo& info)
    : mCursor(cursor), mColumn(column), mInfo(&info)
{
}

const QString& VField::Name() const
{
    return mInfo->name;
}

int VField::Type() const
{
    return mInfo->type;
}

int VField::MaxLength() const
{
    return mInfo->maxLength;
}

QString VField::GetString() const
{
    // Position 0 means there is no current record, and the field reads as empty without asking the
    // row source.
    return mCursor->mPosition ? mCursor->currentRow().text(mColumn) : QString();
}

QString VField::GetLeading(qsizetype units) const
{
    return mCursor->mPosition ? mCursor->currentRow().leadingText(mColumn, units) : QString();
}

bool VField::IsNull() const
{
    return !mCursor->mPosition || mCursor->currentRow().isNull(mColumn);
}

VCursor::VCursor(std::unique_ptr<RowSource> rows, std::shared_ptr<const ColumnLayout> columns)
    : mRows(std::move(rows)), mColumns(std::move(columns))
{
    // Reserving first means no push_back reallocates, so the field addresses that Field hands out
    // stay fixed. Each field's column is its 0-based index.
    mFields.reserve(mColumns->size());
    for (const ColumnInfo& column : *mColumns)
        mFields.push_back(VField(this, int(mFields.size()), column));
}

VCursor::~VCursor() = default;

RowSource& VCursor::currentRow() const
{
    return *mRows;
}

int VCursor::RecordCount() const
{
    return mRows->count();
}

VField* VCursor::Field(const QString& name)
{
    // Callers mostly spell a name as it is stored.
    for (VField& field : mFields)
        if (field.mInfo->name == name)
            return &field;
    // This second pass runs only when no name matched exactly, so an exact spelling wins over a
    // match by directory::SameName.
    for (VField& field : mFields)
        if (directory::SameName(field.mInfo->name, name))
            return &field;
    return nullptr;
}

VField* VCursor::Field(int number)
{
    // Number 1 gives mFields[0]; 0 and FieldCount()+1 give nullptr.
    return number >= 1 && number <= FieldCount() ? &mFields[size_t(number - 1)] : nullptr;
}

bool VCursor::Position(int position)
{
    // An empty result has RecordCount 0, so every position fails and mPosition stays 0.
    if (position < 1 || position > RecordCount())
        return false;
    // Asking for the current record again does not make the row source select it again.
    if (position != mPosition) {
        mPosition = position;
        mRows->select(position - 1);
    }
    return true;
}

bool VCursor::FirstRecord()
{
    return Position(1);
}

bool VCursor::LastRecord()
{
    // With no records this asks for Position(0), which fails.
    return Position(RecordCount());
}

bool VCursor::NextRecord()
{
    return Position(mPosition + 1);
}

bool VCursor::PrevRecord()
{
    // From record 1, or from no record, there is no previous record.
    return mPosition > 1 && Position(mPosition - 1);
}

double VCursor::BytesPerRecord() const
{
    return mRows->bytesPerRow();
}
