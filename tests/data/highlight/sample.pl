# greet
my $n = 42;
print "hi";
sub f { return 1; }
my $s = qq{n is $n};
print <<"END";
value $n
END
my $t = "at $n";
