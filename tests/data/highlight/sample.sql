-- all rows
SELECT name FROM users WHERE id = 42 AND name = 'bob';
