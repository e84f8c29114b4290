#pragma once

#include <string>

#include "Core/Base/Result.h"

namespace data {

class GameDataRecord;

// A named table of records. Its name is the kind of sheet (the element's tag
// in XML); the id that readers look sheets up by is separate.
class GameDataSheet {
public:
    virtual ~GameDataSheet() = default;
    // Takes over the other sheet's id and appends a copy of each of its
    // records.
    virtual QNResultEnum CopyFrom(GameDataSheet& other) = 0;
    virtual std::wstring GetName() const = 0;
    // A new cursor (the caller deletes it) on the first record, or at the end
    // when the sheet has none.
    virtual QNResultEnum CreateRecordCursor(GameDataRecord*& out) = 0;
    // 1 when the sheet has no id.
    virtual QNResultEnum GetId(std::wstring& out) const = 0;
};

}  // namespace data
