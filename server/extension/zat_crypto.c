/*
 * Password checks and session identity for the ZAT database.
 *
 * PostgreSQL has no Argon2: the stored password strings are the client's libsodium
 * crypto_pwhash_str form, so the server verifies them with the same library and the string
 * never has to leave the database. zat_backend_start() gives the functions that bind a
 * session the start time of their own backend, which pg_stat_activity hides from a
 * SECURITY DEFINER function whose owner is not the connected role.
 */
#include "postgres.h"

#include "fmgr.h"
#include "miscadmin.h"
#include "utils/builtins.h"
#include "utils/timestamp.h"

#include <sodium.h>
#include <string.h>

PG_MODULE_MAGIC;

static void
require_sodium(void)
{
	static bool ready = false;

	if (!ready)
	{
		if (sodium_init() < 0)
			ereport(ERROR, (errmsg("libsodium could not be initialised")));
		ready = true;
	}
}

PG_FUNCTION_INFO_V1(zat_argon2_verify);
/* True when the password is the one the stored Argon2 string was made from. */
Datum
zat_argon2_verify(PG_FUNCTION_ARGS)
{
	char	   *stored = text_to_cstring(PG_GETARG_TEXT_PP(0));
	text	   *password = PG_GETARG_TEXT_PP(1);
	bool		ok;

	require_sodium();
	if (stored[0] == '\0' || strlen(stored) >= crypto_pwhash_STRBYTES)
		PG_RETURN_BOOL(false);
	ok = crypto_pwhash_str_verify(stored, VARDATA_ANY(password),
								  (unsigned long long) VARSIZE_ANY_EXHDR(password)) == 0;
	pfree(stored);
	PG_RETURN_BOOL(ok);
}

PG_FUNCTION_INFO_V1(zat_argon2_hash);
/* A new salted Argon2id string of the password, with the client's cost settings. */
Datum
zat_argon2_hash(PG_FUNCTION_ARGS)
{
	text	   *password = PG_GETARG_TEXT_PP(0);
	char		out[crypto_pwhash_STRBYTES];

	require_sodium();
	if (crypto_pwhash_str(out, VARDATA_ANY(password),
						  (unsigned long long) VARSIZE_ANY_EXHDR(password),
						  crypto_pwhash_OPSLIMIT_INTERACTIVE,
						  crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
		ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY),
						errmsg("not enough memory to hash the password")));
	PG_RETURN_TEXT_P(cstring_to_text(out));
}

PG_FUNCTION_INFO_V1(zat_argon2_is_hash);
/* Whether a text has the form of an Argon2id string (it is never one in the clear). */
Datum
zat_argon2_is_hash(PG_FUNCTION_ARGS)
{
	text	   *t = PG_GETARG_TEXT_PP(0);
	const char *p = VARDATA_ANY(t);
	size_t		n = VARSIZE_ANY_EXHDR(t);
	static const char prefix[] = "$argon2id$v=19$m=";

	PG_RETURN_BOOL(n > sizeof(prefix) && n < crypto_pwhash_STRBYTES
				   && memcmp(p, prefix, sizeof(prefix) - 1) == 0);
}

PG_FUNCTION_INFO_V1(zat_backend_start);
/* When this backend started: with its pid, it names the session for its whole life. */
Datum
zat_backend_start(PG_FUNCTION_ARGS)
{
	PG_RETURN_TIMESTAMPTZ(MyStartTimestamp);
}
