#pragma once

#include <QtGlobal>
#include <algorithm>

// The characters one detail page may still take beyond its template's own
// text: the entry's values as they are deciphered, the text a related
// table's rows and a list's items repeat, and what the folder paths put in
// place of their placeholders add.
//
// A template may name a value megabytes long sixty times, and a related
// table may give an entry millions of rows; without a bound for the page as
// a whole, the page, its file and the time to make them would grow with
// every repetition. What does not fit is left out, and the page is then
// marked as cut, so that it can say so.
class PageBudget {
public:
    explicit PageBudget(qsizetype characters) : mLeft(characters) {}

    qsizetype left() const { return mLeft; }
    bool spent() const { return mLeft == 0; }

    // Takes `characters` from what is left: true when they fit. When they
    // do not, nothing is left and the page is cut.
    bool take(qsizetype characters)
    {
        if (characters <= mLeft) {
            mLeft -= std::max<qsizetype>(characters, 0);
            return true;
        }
        mLeft = 0;
        mCut = true;
        return false;
    }

    // Something of the page was left out.
    void markCut() { mCut = true; }
    bool cut() const { return mCut; }

private:
    qsizetype mLeft;
    bool mCut = false;
};
