-- The voucher and movement windows find a client as it is typed: by its client number (its
-- register of type 9, "Nro. Cliente"), in any case, and by the beginning of its name (upper
-- case LIKE 'TEXT%', which the name's ordered index cannot serve under the database's
-- collation). One index range each instead of every row.
CREATE INDEX registros_pjf_valor ON registros_pjf (id_tipo_registro, upper(trim(valor)));
CREATE INDEX pjf_nombre_prefijo ON pjf (upper(nombre) text_pattern_ops);
