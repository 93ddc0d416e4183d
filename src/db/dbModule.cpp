#include "db/dbModule.h"

namespace ws::db {

dbModule::dbModule(shell::Session& session, shell::Dialogs& dialogs, ConnectionFactory& factory)
    : session(session)
    , dialogs(dialogs)
    , factory(factory)
{
}

void dbModule::setFallbackFolder(const QString& folder)
{
    fallbackFolder = folder;
}

} // namespace ws::db
