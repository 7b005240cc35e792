#include "OrderKeys.h"

#include "engine/DirectoryConventions.h"

#include <algorithm>
#include <numeric>

namespace directory {

QStringView StoredValue(const QString& value, bool enciphered)
{
    QStringView stored(value);
    if (enciphered) {
        while (!stored.isEmpty() && stored.back() == u' ')
            stored.chop(1);
    }
    return stored;
}

namespace {

// The rank texts of a column, packed one after the other: a million short
// texts sort much faster side by side than as a million separate strings,
// and take a third of the memory.
class RankTexts {
public:
    RankTexts(const QStringList& values, bool enciphered)
    {
        mStarts.reserve(size_t(values.size()) + 1);
        mText.reserve(size_t(values.size()) * 12);
        for (const QString& value : values) {
            const QStringView stored = StoredValue(value, enciphered);
            const QString text = OrderText(stored.size() == value.size() ? value : stored.toString());
            mStarts.push_back(qsizetype(mText.size()));
            mText.insert(mText.end(), text.utf16(), text.utf16() + text.size());
        }
        mStarts.push_back(qsizetype(mText.size()));
    }

    // The rank text of a row, pointing into the packed texts (no copy).
    QString at(qint32 row) const
    {
        const qsizetype start = mStarts[size_t(row)];
        return QString::fromRawData(reinterpret_cast<const QChar*>(mText.data() + start),
                                    mStarts[size_t(row) + 1] - start);
    }

private:
    std::vector<char16_t> mText;
    std::vector<qsizetype> mStarts;
};

} // namespace

std::vector<qint32> RankValues(const QStringList& values, bool enciphered)
{
    const RankTexts texts(values, enciphered);
    std::vector<qint32> order(static_cast<size_t>(values.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&texts](qint32 a, qint32 b) {
        return CompareOrderText(texts.at(a), texts.at(b)) < 0;
    });

    // Empty texts sort first; every change of text after them opens the next
    // key, starting from kEmptyOrderKey + 1.
    std::vector<qint32> keys(static_cast<size_t>(values.size()));
    qint32 key = kEmptyOrderKey;
    qint32 previous = -1;
    for (const qint32 row : order) {
        const QString text = texts.at(row);
        if (!text.isEmpty() && (previous < 0 || CompareOrderText(texts.at(previous), text) != 0))
            ++key;
        if (!text.isEmpty())
            previous = row;
        keys[size_t(row)] = text.isEmpty() ? kEmptyOrderKey : key;
    }
    return keys;
}

} // namespace directory
