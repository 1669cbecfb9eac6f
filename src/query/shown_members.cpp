/*
 * Selects in a dimension model the records that the builder's query shows. It skips entries equal
 * to a calculated measure's [Measures] entry and names the model does not hold.
 */
#include "query/shown_members.h"

void MarkShownMembers(TDimension& model, const TMDXBuilder& builder) {
  const auto shown = builder.ShownMembersModel(model.Name);
  if (!shown)
    return;
  const auto& calculated = builder.CalcuatedMeasureList;
  for (const auto& record : shown->Members) {
    bool is_calculated = false;
    for (int i = 0; i < calculated.Count(); ++i)
      is_calculated =
          is_calculated || record->UniqueName == MeasureEntry(calculated.Items(i)->MemberName);
    if (is_calculated)
      continue;
    if (TDimensionMember* member = model.FindMember(record->UniqueName))
      member->Selected = true;
  }
}
