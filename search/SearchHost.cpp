/*
 * Only forgetting the last search needs code; the rest is declared state.
 */
#include "SearchHost.h"

SearchHost::~SearchHost() = default;

void SearchHost::ClearSearch()
{
    mSearch.clear();
    SearchString.clear();
}
