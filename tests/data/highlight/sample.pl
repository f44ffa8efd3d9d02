# greet
my $n = 42;
print "hi";
sub f { return 1; }
