#include "RegisterLists.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Numbers.h"
#include "Period.h"
#include "ValueKinds.h"

namespace zq {

namespace {

int Count(const auto& List) {
    return static_cast<int>(List.size());
}

int AddOrReplaceIndex(int Index, int Count) {
    return (Index < 0 || Index > Count) ? Count : Index;
}

// Puts Item into a sorted list: at Position when adding (Index == count), or
// moves the entry at Index so that it lands just before the entry that was
// at Position. Position is the first other entry that sorts after Item.
template <class T> void StoreSorted(std::vector<T>& List, int Index, int Position, T Item) {
    if (Index == Count(List)) {
        List.insert(List.begin() + Position, std::move(Item));
        return;
    }
    List.erase(List.begin() + Index);
    const int target = Index < Position ? Position - 1 : Position;
    List.insert(List.begin() + target, std::move(Item));
}

// False, with the rule that refused.
bool Refuse(TEntryRefusal* Why, TEntryRefusal Rule) {
    if (Why != nullptr)
        *Why = Rule;
    return false;
}

// Where an entry spanning lo..hi goes in a sorted list, the entry at Index (the
// one being replaced) left out: the first other entry that starts after hi, or
// the end; nothing when another entry shares a register with lo..hi.
template <class T, class TSpan>
std::optional<int> SortedSlot(const std::vector<T>& List, int Index, std::int64_t lo, std::int64_t hi,
                              TSpan Span) {
    std::optional<int> position;
    for (int i = 0; i < Count(List); ++i) {
        if (i == Index)
            continue;
        const auto [first, last] = Span(List[static_cast<std::size_t>(i)]);
        if (first <= hi && lo <= last)
            return std::nullopt;
        if (!position && first > hi)
            position = i;
    }
    return position.value_or(Count(List));
}

} // namespace

bool SetMBURHGroup(TVelquaSettings& S, int Index, std::string_view LoText, std::string_view HiText,
                   std::string_view PerText, std::string_view UnitText, std::string_view EnText,
                   std::string_view NameText, TEntryRefusal* Why) {
    using enum TEntryRefusal;
    (void)Refuse(Why, None);
    auto& groups = S.MBURHGroups;
    Index = AddOrReplaceIndex(Index, Count(groups));
    const bool en = YesNoText(EnText);
    const std::int64_t lo = WordDef(LoText, 65535);
    const std::int64_t hi = WordDef(HiText, 65535);

    if (UnitText.size() != 1 || UnitText[0] < '0' || UnitText[0] > '3')
        return Refuse(Why, Period);
    std::string period(PerText);
    if (!NormalizePeriod(period, UnitText[0] - '0', kPeriodMinMs))
        return Refuse(Why, Period);

    if (!IsCanonical(LoText, lo) || !IsCanonical(HiText, hi))
        return Refuse(Why, Value);
    if (lo > hi || hi + S.MBURHOffset > 65535)
        return Refuse(Why, Range);

    const auto position = SortedSlot(groups, Index, lo, hi, [](const TMBURHGroup& g) {
        return std::pair<int, int>{g.Lo, g.Hi};
    });
    if (!position)
        return Refuse(Why, Overlap);

    TMBURHGroup group;
    group.Lo = static_cast<std::uint16_t>(lo);
    group.Hi = static_cast<std::uint16_t>(hi);
    group.UpdatePer = ParseInteger(period).value_or(kPeriodMinMs);
    group.En = en;
    group.Name = std::string(NameText);
    StoreSorted(groups, Index, *position, std::move(group));
    return true;
}

bool SetMBURHProps(TVelquaSettings& S, int Index, std::string_view AddrText, std::string_view NameText,
                   std::string_view ReadOnlyText, std::string_view TypeText, std::string_view MinText,
                   std::string_view MaxText, TEntryRefusal* Why) {
    using enum TEntryRefusal;
    (void)Refuse(Why, None);
    auto& props = S.MBURHProps;
    Index = AddOrReplaceIndex(Index, Count(props));
    const bool readOnly = YesNoText(ReadOnlyText);
    const std::int64_t addr = WordDef(AddrText, 65535);
    const std::int64_t kind = ValKindDef(TypeText, 65535);
    const std::int64_t min = RangeValueDef(MinText, 65536);
    const std::int64_t max = RangeValueDef(MaxText, 65536);

    // The kind is checked on its own too: the text "255" would otherwise pass
    // as the canonical form of the fallback's low byte and store a code that
    // is no kind.
    if (!IsCanonical(AddrText, addr))
        return Refuse(Why, Value);
    if (!IsCanonical(TypeText, kind & 0xFF) || !IsValKind(static_cast<int>(kind)))
        return Refuse(Why, Kind);
    if (!IsCanonical(MinText, min) || !IsCanonical(MaxText, max) || max < min)
        return Refuse(Why, Value);
    const std::int64_t lowest = ValKindMin(static_cast<std::uint8_t>(kind));
    const std::int64_t highest = lowest + 65535;
    if (min < lowest || max > highest)
        return Refuse(Why, Value);
    if (addr + S.MBURHOffset > 65535)
        return Refuse(Why, Range);

    const auto position = SortedSlot(props, Index, addr, addr, [](const TMBURHProps& p) {
        return std::pair<int, int>{p.Addr, p.Addr};
    });
    if (!position)
        return Refuse(Why, Duplicate);

    TMBURHProps entry;
    entry.Addr = static_cast<std::uint16_t>(addr);
    entry.Name = std::string(NameText);
    entry.ReadOnly = readOnly;
    entry.ValType = static_cast<std::uint8_t>(kind);
    entry.ValMin = static_cast<std::uint16_t>(min & 0xFFFF);
    entry.ValMax = static_cast<std::uint16_t>(max & 0xFFFF);
    StoreSorted(props, Index, *position, std::move(entry));
    return true;
}

bool DeleteMBURHGroup(TVelquaSettings& S, int Index) {
    if (Index < 0 || Index >= Count(S.MBURHGroups))
        return false;
    S.MBURHGroups.erase(S.MBURHGroups.begin() + Index);
    return true;
}

bool DeleteMBURHProps(TVelquaSettings& S, int Index) {
    if (Index < 0 || Index >= Count(S.MBURHProps))
        return false;
    S.MBURHProps.erase(S.MBURHProps.begin() + Index);
    return true;
}

bool SetMBURHOffset(TVelquaSettings& S, std::string_view Text) {
    const std::int64_t offset = WordDef(Text, 0);
    for (const auto& g : S.MBURHGroups)
        if (g.Hi + offset > 65535)
            return false;
    for (const auto& p : S.MBURHProps)
        if (p.Addr + offset > 65535)
            return false;
    S.MBURHOffset = static_cast<std::uint16_t>(offset);
    return IsCanonical(Text, offset);
}

} // namespace zq
