#pragma once

// Lists the four library cells (and a plain cell for the cabinet rows)
// under their identifiers; once per program.
void registerLibraryCells();
