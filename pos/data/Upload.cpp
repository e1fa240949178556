#include "pos/data/Upload.h"

#include <QUuid>

namespace pos {
UploadCounts CountWaitingUploads(Connection&) { return {}; }
UploadResult UploadToServer(Connection&, Connection&) { return {}; }
QString NewUploadID() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
} // namespace pos
