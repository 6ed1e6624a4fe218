#pragma once
// The release-mode switch of the two grid accessors.

// Points the table entries of ds_grid_get and ds_grid_set at the bounds-checking handlers (true)
// or at the release forms, which skip the message but still never touch memory outside the grid.
void DsGrid_SelectAccessors(bool withBounds);
// Declares both accessor pairs with the release-mode switch (done at registration).
void DsGrid_DeclareAccessors();
