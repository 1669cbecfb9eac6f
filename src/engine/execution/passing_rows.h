#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/execution/scan_plan.h"
#include "engine/execution/scan_rows.h"

namespace engine::scan {

// The rows of the chunk of n (at most kChunk) rows from `begin` that pass every filter of the
// plan, as offsets from `begin`; returns their count. fails and offsets hold n entries.
size_t PassingRows(const ScanPlan& plan, size_t begin, size_t n, uint8_t* fails, uint16_t* offsets);

}  // namespace engine::scan
