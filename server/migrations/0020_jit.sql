-- The client's statements are short reads and writes: JIT compiling the PJF list cost more
-- than the query itself. Off for every session of this database, whatever its name; a
-- session that wants it sets it back.
DO $$
BEGIN
    EXECUTE format('ALTER DATABASE %I SET jit = off', current_database());
END $$;
