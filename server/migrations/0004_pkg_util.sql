-- Shared pieces of the stored packages. Inputs arrive as text; these turn them into values
-- inside the packages' own error handling, so a bad value becomes a status answer.
CREATE SCHEMA pkg_util;
