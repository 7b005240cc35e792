#pragma once

#include "RowidList.h"

#include <QString>
#include <list>
#include <memory>

// The orders that one connection keeps for statements that asked for it,
// by statement text.
//
// What it keeps: a result's rowids in the result's order (not its values),
// the most recently used first, within 64 MiB (four bytes a row: the order
// of a table of 16 million rows, or of four tables of 4 million); a result
// larger than that is not kept. The search keeps the orders in which it
// reads a table by one order key, so that a later search on the same field
// costs its probes and not another scan. How long: until orders used more
// recently push it out, or the connection closes. Why it is safe: the
// directory never changes while it is open, so a statement's rows and their
// order are the same each time it runs.
class KeptOrders {
public:
    static constexpr size_t kBudgetBytes = size_t(64) * 1024 * 1024;

    explicit KeptOrders(size_t budgetBytes = kBudgetBytes) : mBudget(budgetBytes) {}

    // The order kept for the text, now the most recently used; none when
    // there is none.
    std::shared_ptr<const RowidList> find(const QString& sql);
    // Keeps the order of the text's result, pushing out the orders used
    // longest ago as far as the budget needs.
    void keep(const QString& sql, std::shared_ptr<const RowidList> rowids);

    size_t bytes() const { return mBytes; }

private:
    struct Kept {
        QString sql;
        std::shared_ptr<const RowidList> rowids;
    };
    std::list<Kept> mKept; // the most recently used first
    size_t mBudget;
    size_t mBytes = 0;
};
