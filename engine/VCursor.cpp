#include "VCursor.h"

#include "RowSource.h"

#include <QRegularExpression>

VField::VField(VCursor* cursor, int column, QString name, const QString& declaredType)
    : mCursor(cursor), mColumn(column), mName(std::move(name))
{
    static const QRegularExpression varchar(QStringLiteral("^\\s*VARCHAR\\s*\\(\\s*(\\d+)\\s*\\)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString type = declaredType.trimmed().toUpper();
    if (const auto match = varchar.match(type); match.hasMatch()) {
        mType = VFieldType::VarChar;
        mMaxLength = match.captured(1).toInt();
    } else if (type.isEmpty()) {
        mType = VFieldType::Unknown;
    } else if (type.contains(QLatin1String("INT"))) {
        mType = VFieldType::Integer;
    } else if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB"))
               || type.contains(QLatin1String("TEXT"))) {
        mType = VFieldType::Text;
    } else if (type.contains(QLatin1String("BLOB"))) {
        mType = VFieldType::Blob;
    } else if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA"))
               || type.contains(QLatin1String("DOUB"))) {
        mType = VFieldType::Real;
    } else if (type.contains(QLatin1String("BOOL"))) {
        mType = VFieldType::Boolean;
    } else if (type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIME"))) {
        mType = VFieldType::DateTime;
    }
}

QString VField::GetString() const
{
    return mCursor->mPosition ? mCursor->currentRow().text(mColumn) : QString();
}

bool VField::IsNull() const
{
    return !mCursor->mPosition || mCursor->currentRow().isNull(mColumn);
}

VCursor::VCursor(std::unique_ptr<RowSource> rows)
    : mRows(std::move(rows))
{
}

VCursor::~VCursor() = default;

void VCursor::addField(const QString& name, const QString& declaredType)
{
    mFields.push_back(std::unique_ptr<VField>(new VField(this, int(mFields.size()), name, declaredType)));
}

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
    for (const auto& field : mFields)
        if (field->Name().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

VField* VCursor::Field(int number)
{
    return number >= 1 && number <= FieldCount() ? mFields[size_t(number - 1)].get() : nullptr;
}

bool VCursor::Position(int position)
{
    if (position < 1 || position > RecordCount())
        return false;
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
    return Position(RecordCount());
}

bool VCursor::NextRecord()
{
    return Position(mPosition + 1);
}

bool VCursor::PrevRecord()
{
    return mPosition > 1 && Position(mPosition - 1);
}

double VCursor::BytesPerRecord() const
{
    return mRows->bytesPerRow();
}
