#pragma once
// The back office's data module: the main connection every window works on,
// and a second connection to the account directory (MSDB) for the statements
// that keep AccountInfo while the main connection is on an account.

#include "core/db/Connection.h"

class TDMFM {
public:
    static TDMFM& instance();
    Connection PADOConnetion1; // all business work
    Connection PconTrans;      // translation texts
    // The directory database on the same server as PADOConnetion1; opened on demand.
    Connection& msdb();
    // The directory connection as it stands, never opened by asking.
    const Connection& msdbAsItStands() const { return m_msdb; }
    void closeAll();

private:
    Connection m_msdb;
};

// Shorthands for the main connection and the directory connection.
Connection& MainConnection();
Connection& MsdbConnection();
