#pragma once

#include "RowidList.h"
#include "SelectRewriter.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

// What is known of a statement's text: how it splits into its identity scan
// and row fetch (if it does), and, once it has run, the rowids of a short
// result.
struct SelectPlan {
    std::optional<SelectSplit> split;
    std::shared_ptr<const RowidList> rowids;
};

// The plans of one connection, by statement text.
//
// What it keeps: for each statement text run, its plan; with it the rowids
// of its result when that held at most 64 rows (a detail page asks for the
// same record once for every field it shows). How long: until 256 texts are
// known; then all are dropped at once. A detail page's record queries differ
// only in their key, so the texts are many, each worth keeping only while
// its page is built, and dropping them together costs nothing per lookup.
// Why it is safe: the directory never changes while it is open, so a text
// always splits the same way and always finds the same rows.
class PlanCache {
public:
    using Splitter = std::function<std::optional<SelectSplit>(const QString& sql)>;

    // The plan of the text, worked out with `split` at its first use.
    std::shared_ptr<SelectPlan> planOf(const QString& sql, const Splitter& split);
    // Keeps the rowids of the plan's result if it is short.
    static void keepIfShort(SelectPlan& plan, const std::shared_ptr<const RowidList>& rowids);

private:
    static constexpr size_t kLimit = 256;
    static constexpr size_t kShortResult = 64;

    std::unordered_map<QString, std::shared_ptr<SelectPlan>> mPlans;
};
