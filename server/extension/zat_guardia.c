/*
 * zat_guardia: loaded into every session of the workstations' login role
 * (session_preload_libraries, set by server/setup/superuser.sql). That role's password sits in
 * every program folder, so what PostgreSQL lets any role do to itself is taken away here:
 *   - no ALTER ROLE / ALTER USER (its password, its settings) nor any other role statement;
 *   - no LOCK TABLE: an explicit lock would hold every other workstation's work;
 *   - idle_in_transaction_session_timeout and lock_timeout never above the server's limits
 *     (zat_guardia.inactividad_maxima, zat_guardia.espera_maxima), whatever the session sets.
 * The database owner's and superusers' sessions, and the owner's own functions running inside
 * a client session, are left alone.
 */
#include "postgres.h"

#include "access/xact.h"
#include "executor/executor.h"
#include "fmgr.h"
#include "miscadmin.h"
#include "nodes/parsenodes.h"
#include "tcop/utility.h"
#include "utils/acl.h"
#include "utils/guc.h"

#include <limits.h>
#include <stdlib.h>

PG_MODULE_MAGIC;

void _PG_init(void);

static ProcessUtility_hook_type prev_utility = NULL;
static ExecutorEnd_hook_type prev_executor_end = NULL;
static int max_idle_ms = 10000;
static int max_lock_wait_ms = 10000;

/* -1 unknown, 0 no, 1 yes: the session user cannot change in a session of this role. */
static int client_session = -1;

static bool
owner_or_superuser(Oid role)
{
    return superuser_arg(role) || pg_database_ownercheck(MyDatabaseId, role);
}

static bool
is_client_session(void)
{
    if (client_session < 0) {
        if (!OidIsValid(MyDatabaseId) || !IsTransactionState())
            return false;
        client_session = owner_or_superuser(GetSessionUserId()) ? 0 : 1;
    }
    return client_session == 1;
}

/* Lowers a time-out of the session to the limit when it is off or above it. */
static void
cap(const char *name, int limit)
{
    const char *value;
    long current;
    char text[32];

    if (limit <= 0)
        return;
    value = GetConfigOption(name, true, false);
    if (value == NULL)
        return;
    current = strtol(value, NULL, 10);
    if (current > 0 && current <= limit)
        return;
    snprintf(text, sizeof(text), "%d", limit);
    (void) set_config_option(name, text, PGC_SUSET, PGC_S_SESSION, GUC_ACTION_SET, true, 0, false);
}

static void
enforce_limits(void)
{
    if (!is_client_session() || !IsTransactionState())
        return;
    cap("idle_in_transaction_session_timeout", max_idle_ms);
    cap("lock_timeout", max_lock_wait_ms);
}

static void
refuse(const char *what)
{
    ereport(ERROR, (errcode(ERRCODE_INSUFFICIENT_PRIVILEGE),
                    errmsg("El usuario de los puestos de trabajo no puede %s", what)));
}

static void
guard_utility(PlannedStmt *pstmt, const char *queryString, bool readOnlyTree, ProcessUtilityContext context,
              ParamListInfo params, QueryEnvironment *queryEnv, DestReceiver *dest, QueryCompletion *qc)
{
    /* The current user, not the session's: the owner's functions lock what they refresh. */
    if (is_client_session() && !owner_or_superuser(GetUserId())) {
        switch (nodeTag(pstmt->utilityStmt)) {
        case T_AlterRoleStmt:
        case T_AlterRoleSetStmt:
        case T_CreateRoleStmt:
        case T_DropRoleStmt:
        case T_GrantRoleStmt:
        case T_ReassignOwnedStmt:
        case T_DropOwnedStmt:
            refuse("modificar roles ni sus propiedades");
            break;
        case T_LockStmt:
            refuse("bloquear tablas");
            break;
        default:
            break;
        }
    }
    if (prev_utility)
        prev_utility(pstmt, queryString, readOnlyTree, context, params, queryEnv, dest, qc);
    else
        standard_ProcessUtility(pstmt, queryString, readOnlyTree, context, params, queryEnv, dest, qc);
    enforce_limits();
}

static void
guard_executor_end(QueryDesc *queryDesc)
{
    if (prev_executor_end)
        prev_executor_end(queryDesc);
    else
        standard_ExecutorEnd(queryDesc);
    /* set_config() in a query changes settings without a utility statement. */
    enforce_limits();
}

void
_PG_init(void)
{
    DefineCustomIntVariable("zat_guardia.inactividad_maxima",
                            "Longest time a workstation session may stay idle inside a transaction.",
                            NULL, &max_idle_ms, 10000, 0, INT_MAX, PGC_SUSET, GUC_UNIT_MS, NULL, NULL, NULL);
    DefineCustomIntVariable("zat_guardia.espera_maxima",
                            "Longest time a workstation session waits for a lock.",
                            NULL, &max_lock_wait_ms, 10000, 0, INT_MAX, PGC_SUSET, GUC_UNIT_MS, NULL, NULL, NULL);
    MarkGUCPrefixReserved("zat_guardia");
    prev_utility = ProcessUtility_hook;
    ProcessUtility_hook = guard_utility;
    prev_executor_end = ExecutorEnd_hook;
    ExecutorEnd_hook = guard_executor_end;
}
