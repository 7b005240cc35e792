/*
 * Builds each text's plan once and hands the same shared plan to every later call.
 */
#include "PlanCache.h"

std::shared_ptr<SelectPlan> PlanCache::planOf(const QString& sql, const Splitter& split)
{
    // Only a new text arriving at 256 known texts empties the map; a known text never does.
    if (mPlans.size() >= kLimit && !mPlans.count(sql))
        mPlans.clear();
    auto [entry, added] = mPlans.try_emplace(sql);
    if (added) {
        try {
            auto plan = std::make_shared<SelectPlan>();
            plan->split = split(sql);
            entry->second = std::move(plan);
        } catch (...) {
            // A split that throws leaves no empty plan behind, so the next call tries again.
            mPlans.erase(entry);
            throw;
        }
    }
    return entry->second;
}

void PlanCache::keepIfShort(SelectPlan& plan, const std::shared_ptr<const RowidList>& rowids)
{
    if (rowids->size() <= kShortResult)
        plan.rowids = rowids;
}
