-- decode(expr, search1, result1 [, search2, result2 ...] [, default]) as the stored query texts
-- of the saved-queries window use it: the first search equal to the expression (two nulls are
-- equal) gives its result, else the default, else null. Expression and searches share one type (the
-- expression's), the results a common one. Up to six pairs.
DO $$
DECLARE
    pairs integer;
    with_default boolean;
    args text;
    body text;
BEGIN
    FOR pairs IN 1..6 LOOP
        FOREACH with_default IN ARRAY ARRAY[false, true] LOOP
            args := 'e anyelement';
            body := 'SELECT CASE';
            FOR i IN 1..pairs LOOP
                args := args || format(', s%s anyelement, r%s anycompatible', i, i);
                body := body || format(' WHEN e IS NOT DISTINCT FROM s%s THEN r%s', i, i);
            END LOOP;
            IF with_default THEN
                args := args || ', d anycompatible';
                body := body || ' ELSE d';
            END IF;
            body := body || ' END';
            EXECUTE format('CREATE FUNCTION decode(%s) RETURNS anycompatible LANGUAGE sql IMMUTABLE AS %L', args, body);
        END LOOP;
    END LOOP;
END
$$;
