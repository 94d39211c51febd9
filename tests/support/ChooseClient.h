#pragma once

#include "billing/ClienteCombo.h"

#include <QString>
#include <gtest/gtest.h>

namespace zat::test {

// Chooses a client in a type-ahead box the way it is found there: the server's matches of
// `typed` (its number by default), then the row of `id`, emitted as a person's choice.
inline testing::AssertionResult chooseClient(billing::ClienteCombo* combo, qint32 id, const QString& typed = {})
{
    if (!combo->buscar(typed.isEmpty() ? QString::number(id) : typed))
        return testing::AssertionFailure() << "the search failed";
    const int i = combo->findData(id);
    if (i < 0)
        return testing::AssertionFailure() << "client " << id << " is not among the matches";
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    return testing::AssertionSuccess();
}

} // namespace zat::test
