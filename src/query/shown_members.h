#pragma once

#include "metadata/cube_dimension.h"
#include "query/mdx_builder.h"

// Marks the records of a dimension model that the query shows; calculated measures of the
// query and shown members the model lacks are passed over.
void MarkShownMembers(TDimension& model, const TMDXBuilder& builder);
