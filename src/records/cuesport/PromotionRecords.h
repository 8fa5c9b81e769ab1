/*
 * Describes promotions and what has been remembered about them, as two top-level records joined by
 * one shared type. InAppPromotionDB lists the promotions, each built from the offer, timer, filter
 * and display structs above it. InAppPromotionDAO stores progress per promotion and may hold a
 * full InAppPromotion by value, which is why it must come second. The structs only carry data: the
 * filters, expressions and times are not evaluated here. Several settings exist in two forms or
 * beside a flag, and nothing in the types keeps such pairs in agreement.
 */
#pragma once
// The in-app promotion catalogue (promotions with their offer, timer, filter
// and display settings) and the kept progress of promotions. Every record
// keeps fields it does not know; texts start as "" and lists empty.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/cuesport/ValueRecords.h"
#include "src/records/encoding/Declare.h"

namespace ProtoModels::Snooker {

struct AccessFilter final {
  // The type is a bare number and the parameter is text whatever the type is, so the code that
  // evaluates a filter must parse the text and handle numbers it does not know.
  std::int32_t type = 0;
  std::string parameter;
  bool isOpposite = false;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.AccessFilter", records::KeepUnknown<&AccessFilter::extensions>,
      records::Field<1, &AccessFilter::type>,
      records::Field<2, &AccessFilter::parameter>,
      records::Field<3, &AccessFilter::isOpposite>>;
};

struct TimerInfo final {
  // Both times are kept as text and are not parsed on the way in. An empty or malformed time shows
  // up first where the text is read, so that code must handle it.
  std::string startTime;
  std::string endTime;
  // A whole number of hours held beside the start and end; nothing here derives one from the
  // others, so the three can disagree.
  std::int32_t durationHours = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.TimerInfo", records::KeepUnknown<&TimerInfo::extensions>,
      records::Field<1, &TimerInfo::startTime>,
      records::Field<2, &TimerInfo::endTime>,
      records::Field<3, &TimerInfo::durationHours>>;
};

struct InAppPromotionDB final {
  struct FilterLists final {
    // A group joins its conditions in the way connectType says, so the list cannot be evaluated
    // without it. A missing connectType reads as 0.
    std::int32_t connectType = 0;
    std::vector<AccessFilter> conditions;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.InAppPromotionDB.FilterLists", records::KeepUnknown<&FilterLists::extensions>,
        records::Field<1, &FilterLists::connectType>,
        records::Field<2, &FilterLists::conditions>>;
  };

  struct FilterInfo final {
    // Filters are nested two deep: this list holds groups, and each group holds its conditions.
    // For example, two groups with 2 and 3 conditions hold 5 filters, and merging them into one
    // list would lose both the grouping and each group's connectType.
    std::vector<FilterLists> OrFilters;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.InAppPromotionDB.FilterInfo", records::KeepUnknown<&FilterInfo::extensions>,
        records::Field<1, &FilterInfo::OrFilters>>;
  };

  struct PromotionUISetting final {
    // Position and scale are optional because a zero vector is a value of its own: an empty
    // buttonScale means none was given, while one holding zeros would be a scale of 0.
    std::optional<InternalVector2> buttonPosition;
    std::optional<InternalVector2> buttonScale;
    // Reads as false when the field is missing, so a setting that leaves it out is the same as one
    // that hides the button.
    bool buttonVisibility = false;
    std::string buttonStyle;
    std::optional<InternalVector2> timerPosition;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.InAppPromotionDB.PromotionUISetting", records::KeepUnknown<&PromotionUISetting::extensions>,
        records::Field<1, &PromotionUISetting::buttonPosition>,
        records::Field<2, &PromotionUISetting::buttonScale>,
        records::Field<3, &PromotionUISetting::buttonVisibility>,
        records::Field<4, &PromotionUISetting::buttonStyle>,
        records::Field<5, &PromotionUISetting::timerPosition>>;
  };

  struct UIWidgetSetting final {
    // One struct serves the different kinds of widget, with settingType to tell them apart.
    // Members that a kind has no use for simply stay at their start values.
    std::int32_t settingType = 0;
    std::optional<InternalVector2> position;
    std::optional<InternalVector2> scale;
    // Held beside visibilityExpression further down; the record does not say which wins, so a
    // change to either needs a look at the code that combines them.
    bool isVisible = false;
    std::string styleName;
    float textSlant = 0;
    // Starts at 0, not 1, and is not optional, so a missing text scale cannot be told from an
    // explicit 0.
    float textScale = 0;
    bool isTimer = false;
    bool isConnectedToPrice = false;
    std::string textExpression;
    std::string spriteName;
    // Optional, so that no colour given stays distinct from a colour whose parts are all zero.
    std::optional<InternalColor> color;
    std::int32_t spriteType = 0;
    std::int32_t depth = 0;
    std::string isChanging;  // a text, not a flag
    std::string visibilityExpression;
    // A missing interval reads as 0. Code that repeats work by this number must treat 0 as its own
    // case.
    float invokeIntervalSeconds = 0;
    std::string actionLinkURL;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.InAppPromotionDB.UIWidgetSetting", records::KeepUnknown<&UIWidgetSetting::extensions>,
        records::Field<1, &UIWidgetSetting::settingType>,
        records::Field<2, &UIWidgetSetting::position>,
        records::Field<3, &UIWidgetSetting::scale>,
        records::Field<4, &UIWidgetSetting::isVisible>,
        records::Field<5, &UIWidgetSetting::styleName>,
        records::Field<6, &UIWidgetSetting::textSlant>,
        records::Field<7, &UIWidgetSetting::textScale>,
        records::Field<8, &UIWidgetSetting::isTimer>,
        records::Field<9, &UIWidgetSetting::isConnectedToPrice>,
        records::Field<10, &UIWidgetSetting::textExpression>,
        records::Field<11, &UIWidgetSetting::spriteName>,
        records::Field<12, &UIWidgetSetting::color>,
        records::Field<13, &UIWidgetSetting::spriteType>,
        records::Field<14, &UIWidgetSetting::depth>,
        records::Field<15, &UIWidgetSetting::isChanging>,
        records::Field<16, &UIWidgetSetting::visibilityExpression>,
        records::Field<17, &UIWidgetSetting::invokeIntervalSeconds>,
        records::Field<18, &UIWidgetSetting::actionLinkURL>>;
  };

  // The offer a promotion sells.
  struct InAppObject final {
    // The offer is flat: each kind of reward has its own member, and several may be set at once. A
    // reward left out reads as 0 or an empty list, so the amounts can be applied without a
    // presence check.
    std::string name;
    std::string productId;
    std::int32_t getsCoins = 0;
    std::int32_t getsDollars = 0;
    std::int32_t getsTokens = 0;
    std::vector<std::string> getsCues;
    std::string buysItemString;
    bool isItemActive = false;
    std::int32_t item = 0;
    bool isConsumable = false;
    // An integer beside a currency text, with no room for a fraction; the two must be read and
    // changed together, since the number alone does not say what is being paid.
    std::int32_t cost = 0;
    std::string currency;
    std::int32_t type = 0;
    std::string styleName;
    bool useOnlyTitle = false;
    std::string titleText;
    // The flag is separate from the three numbers below it, which may hold values while it is
    // false.
    bool useDuration = false;
    // Hours, minutes and seconds are stored as given and not normalised: 90 in durationMinutes
    // stays 90 and does not become 1 hour and 30 minutes. Code that compares two durations must
    // combine the three members first.
    std::int32_t durationHours = 0;
    std::int32_t durationMinutes = 0;
    std::int32_t durationSec = 0;
    bool refilEnergyWithPurchase = false;
    // The start value is 0, not 1, so multiplying by it without checking refilEnergyWithPurchase
    // would give 0 for an offer that sets neither.
    float refilEnergyMult = 0;
    std::int32_t energyDrinks = 0;
    std::string bonusMessage;
    std::string bonusTagMessage;
    std::string energyMessage;
    std::int32_t getsChips = 0;
    std::string discountProductId;
    std::string templateName;
    std::int32_t numStacks = 0;
    std::string overrideChipLineMessage;
    bool oneTimePurchase = false;
    // A flag of its own, not derived from cost: a cost of 0 can also mean that the field was
    // missing.
    bool freeItem = false;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.InAppPromotionDB.InAppObject", records::KeepUnknown<&InAppObject::extensions>,
        records::Field<1, &InAppObject::name>,
        records::Field<2, &InAppObject::productId>,
        records::Field<3, &InAppObject::getsCoins>,
        records::Field<4, &InAppObject::getsDollars>,
        records::Field<5, &InAppObject::getsTokens>,
        records::Field<6, &InAppObject::getsCues>,
        records::Field<7, &InAppObject::buysItemString>,
        records::Field<8, &InAppObject::isItemActive>,
        records::Field<9, &InAppObject::item>,
        records::Field<10, &InAppObject::isConsumable>,
        records::Field<11, &InAppObject::cost>,
        records::Field<12, &InAppObject::currency>,
        records::Field<13, &InAppObject::type>,
        records::Field<14, &InAppObject::styleName>,
        records::Field<15, &InAppObject::useOnlyTitle>,
        records::Field<16, &InAppObject::titleText>,
        records::Field<17, &InAppObject::useDuration>,
        records::Field<18, &InAppObject::durationHours>,
        records::Field<19, &InAppObject::durationMinutes>,
        records::Field<20, &InAppObject::durationSec>,
        records::Field<21, &InAppObject::refilEnergyWithPurchase>,
        records::Field<22, &InAppObject::refilEnergyMult>,
        records::Field<23, &InAppObject::energyDrinks>,
        records::Field<24, &InAppObject::bonusMessage>,
        records::Field<25, &InAppObject::bonusTagMessage>,
        records::Field<26, &InAppObject::energyMessage>,
        records::Field<27, &InAppObject::getsChips>,
        records::Field<28, &InAppObject::discountProductId>,
        records::Field<29, &InAppObject::templateName>,
        records::Field<30, &InAppObject::numStacks>,
        records::Field<31, &InAppObject::overrideChipLineMessage>,
        records::Field<32, &InAppObject::oneTimePurchase>,
        records::Field<33, &InAppObject::freeItem>>;
  };

  struct InAppPromotion final {
    std::string Id;
    bool inUse = false;
    // Optional, so a promotion can exist without an offer, for instance one that just has an image
    // and a link. Test it before reading a product id or a price.
    std::optional<InAppObject> PromotionBundle;
    std::string DisplayImageUrl;
    std::string RedirectLink;
    // A version as text, while requireMinVersion below is a number. They are separate fields and
    // neither is computed from the other, so a change to one must consider both.
    std::string RequireVersion;
    // Does not guarantee that the timer is present: the flag can be true while the optional is
    // empty, and a timer can be held while the flag is false.
    bool isTimeLimited = false;
    std::optional<TimerInfo> timer;
    // The structured form of the filter; filterString holds a text form under its own field
    // number, and either, both or neither may be filled.
    std::optional<FilterInfo> filterInfo;
    std::optional<PromotionUISetting> UISettings;
    std::string filterString;
    std::int32_t requireMinVersion = 0;
    bool canPurchase = false;
    bool isDisposable = false;
    std::string autoPromoteFilterString;
    std::string requireUpgradeExpression;
    std::string priorityExpression;
    // Tells which display form applies, uiWidgets or UISettings. Both can be filled at the same
    // time, so the flag has to be read and not guessed from which one holds data.
    bool useUIWidgetsSettings = false;
    // A vector, unlike promotionList: adding a widget may move the others, so a pointer or
    // reference to one must not be kept across growth.
    std::vector<UIWidgetSetting> uiWidgets;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.InAppPromotionDB.InAppPromotion", records::KeepUnknown<&InAppPromotion::extensions>,
        records::Field<1, &InAppPromotion::Id>,
        records::Field<2, &InAppPromotion::inUse>,
        records::Field<3, &InAppPromotion::PromotionBundle>,
        records::Field<4, &InAppPromotion::DisplayImageUrl>,
        records::Field<5, &InAppPromotion::RedirectLink>,
        records::Field<6, &InAppPromotion::RequireVersion>,
        records::Field<7, &InAppPromotion::isTimeLimited>,
        records::Field<8, &InAppPromotion::timer>,
        records::Field<9, &InAppPromotion::filterInfo>,
        records::Field<10, &InAppPromotion::UISettings>,
        records::Field<11, &InAppPromotion::filterString>,
        records::Field<12, &InAppPromotion::requireMinVersion>,
        records::Field<13, &InAppPromotion::canPurchase>,
        records::Field<14, &InAppPromotion::isDisposable>,
        records::Field<15, &InAppPromotion::autoPromoteFilterString>,
        records::Field<16, &InAppPromotion::requireUpgradeExpression>,
        records::Field<17, &InAppPromotion::priorityExpression>,
        records::Field<18, &InAppPromotion::useUIWidgetsSettings>,
        records::Field<19, &InAppPromotion::uiWidgets>>;
  };

  // A reference to a promotion therefore stays valid while more are added, though not once that
  // promotion itself is removed.
  records::StableList<InAppPromotion> promotionList;  // large elements: growing the list moves none
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.InAppPromotionDB", records::KeepUnknown<&InAppPromotionDB::extensions>,
      records::Field<1, &InAppPromotionDB::promotionList>>;
};

struct InAppPromotionDAO final {
  struct ABBucket final {
    std::string bucketName;
    // Index 0 is also what a missing field gives, so it does not prove that a bucket was assigned;
    // the bucket's entry in abBuckets does.
    std::int32_t bucketIndex = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.InAppPromotionDAO.ABBucket", records::KeepUnknown<&ABBucket::extensions>,
        records::Field<1, &ABBucket::bucketName>,
        records::Field<2, &ABBucket::bucketIndex>>;
  };

  // No field 2: one on input is kept as an unknown field.
  struct PromotionPersistentObject final {
    // Stored outside promotionObject so that the entry can still be identified when that optional
    // is empty. When both are present, this id and the inner Id are two copies that must be kept
    // equal. As for the unused number 2, giving it to a new member would read the values of older
    // data into that member.
    std::string promotionID;
    std::int64_t ticksWhenFirstSeen = 0;
    bool isSeen = false;
    // A full copy held by value, not a link into promotionList. It outlives the removal of the
    // promotion from that list, and a later change there reaches it only if the copy is replaced.
    std::optional<InAppPromotionDB::InAppPromotion> promotionObject;
    bool isCurrentlyOnServer = false;
    // These times are bare 64-bit numbers whose unit the record does not state. Keep them 64 bits
    // wide, and do not compare them with ticksWhenFirstSeen without first checking that both use
    // the same unit. A 0 may just mean that nothing was recorded.
    std::int64_t timestampWhenGotData = 0;
    std::int64_t timestampWhenLastSeen = 0;
    std::int64_t timestampWhenLastAutoPromote = 0;
    // The three counters are independent of each other and of isSeen, so code that raises
    // timesCounterSeen must set the flag itself.
    std::int64_t timesCounterAutoPromotion = 0;
    std::int64_t timesCounterSeen = 0;
    std::int64_t timesCounterPurchase = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.InAppPromotionDAO.PromotionPersistentObject", records::KeepUnknown<&PromotionPersistentObject::extensions>,
        records::Field<1, &PromotionPersistentObject::promotionID>,
        records::Field<3, &PromotionPersistentObject::ticksWhenFirstSeen>,
        records::Field<4, &PromotionPersistentObject::isSeen>,
        records::Field<5, &PromotionPersistentObject::promotionObject>,
        records::Field<6, &PromotionPersistentObject::isCurrentlyOnServer>,
        records::Field<7, &PromotionPersistentObject::timestampWhenGotData>,
        records::Field<8, &PromotionPersistentObject::timestampWhenLastSeen>,
        records::Field<9, &PromotionPersistentObject::timestampWhenLastAutoPromote>,
        records::Field<10, &PromotionPersistentObject::timesCounterAutoPromotion>,
        records::Field<11, &PromotionPersistentObject::timesCounterSeen>,
        records::Field<12, &PromotionPersistentObject::timesCounterPurchase>>;
  };

  // Nothing here prevents two entries with the same promotionID; code that adds one has to look
  // for an existing entry first, or the progress is split between them.
  records::StableList<PromotionPersistentObject> promotions;  // large elements: growing the list moves none
  // One time for the whole record, separate from the timestampWhenGotData of each entry. It starts
  // at 0, so a record that was never refreshed looks very old and not newly refreshed.
  std::int64_t lastRefreshTime = 0;
  std::vector<ABBucket> abBuckets;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.InAppPromotionDAO", records::KeepUnknown<&InAppPromotionDAO::extensions>,
      records::Field<1, &InAppPromotionDAO::promotions>,
      records::Field<2, &InAppPromotionDAO::lastRefreshTime>,
      records::Field<3, &InAppPromotionDAO::abBuckets>>;
};

}  // namespace ProtoModels::Snooker
