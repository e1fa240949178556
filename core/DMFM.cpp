/*
 * Keeps the program's shared connections in one object, created on first use, and hands them out
 * by reference.
 */
#include "core/DMFM.h"

TDMFM& TDMFM::instance() {
    static TDMFM dm;
    return dm;
}

Connection& TDMFM::msdb() {
    Connection& main = PADOConnetion1;
    // When the main connection has moved to another server or user, the directory connection is
    // reopened there.
    const bool sameServer = m_msdb.isOpen() && m_msdb.server() == main.server() && m_msdb.user() == main.user();
    if (!sameServer) {
        QString error;
        if (!m_msdb.open(main.server(), main.user(), main.password(), MsdbName(), &error))
            throw DbError(error);
    }
    return m_msdb;
}

void TDMFM::closeAll() {
    PADOConnetion1.close();
    PconTrans.close();
    m_msdb.close();
}

Connection& MainConnection() { return TDMFM::instance().PADOConnetion1; }
Connection& MsdbConnection() { return TDMFM::instance().msdb(); }
