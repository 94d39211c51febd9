#pragma once

#include "reportengine/DataCursor.h"

#include "dataaccess/Fwd.h"

namespace zat::tarvo {

// A recordset the host opened, read forward from its first row as a report's data.
class RecordsetCursor : public zat::report::DataCursor {
public:
    explicit RecordsetCursor(belvar::clsRecordset* rs) : m_rs(rs) { }
    bool open(QString* error) override;
    bool next() override;
    QStringList columns() const override { return m_columns; }
    zat::report::Value value(int column) const override;
    QString error() const override { return m_error; }

private:
    belvar::clsRecordset* m_rs;
    QString m_error;
    QStringList m_columns;
    bool m_started = false;
};

} // namespace zat::tarvo
