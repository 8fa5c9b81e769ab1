#include "src/economy/SingleCurrencyPrice.h"

std::string SingleCurrencyPrice::GetCurrencyRichTextString(CurrencyType type) {
  // Xadollars show the coin icon and coins the chip icon; diamonds have no tag.
  switch (type) {
    case CurrencyType::xadollars:
      return "<sprite name=\"UI_Menu_Icon_Coins\"/>";
    case CurrencyType::coins:
      return "<sprite name=\"UI_Menu_Icon_Chip\"/>";
    case CurrencyType::diamonds:
      return "diamonds";
  }
  return std::to_string(int32_t(type));
}
